// A recording through the headless host on the test's own X display: real input hooks, screen
// capture, accessibility lookups and text recognition, with a GTK window of our own to click.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "capture/accessibility/accessible_window_process.hpp"
#include "host_session.hpp"
#include "support/temp_folder.hpp"

namespace zv::app::test {
namespace {

using platform::ScreenExtents;

// Only its length is used below: that many characters are cut from the front of the data URL, and
// the rest is decoded as Base64.
constexpr std::string_view kPngDataUrlPrefix = "data:image/png;base64,";

// Width and height from the header of a PNG given as Base64: its first 24 bytes are the first 32
// characters.
std::pair<std::uint32_t, std::uint32_t> png_size(std::string_view base64) {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> bytes;
    // Takes whole groups of four characters, at most eight of them, which gives 8 × 3 = 24 bytes.
    // A shorter input gives fewer bytes and ends in the {0, 0} return.
    for (std::size_t i = 0; i + 4 <= std::min<std::size_t>(base64.size(), 32); i += 4) {
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            group = group << 6 | static_cast<std::uint32_t>(kAlphabet.find(base64[i + j]));
        }
        // Four characters of 6 bits make 24 bits, split from the top into three bytes: "iVBO" is
        // 34, 21, 1, 14, which packs to 0x89504E and yields 0x89, 0x50, 0x4E, the start of a PNG.
        for (int shift : {16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(group >> shift));
    }
    if (bytes.size() < 24) return {0, 0};
    // PNG stores its numbers with the highest byte first: 00 00 07 80 reads as 7 × 256 + 128 =
    // 1920.
    const auto be32 = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
               bytes[at + 3];
    };
    return {be32(16), be32(20)};
}

// Holds what a test's hosts share: the window to click, the variables that tie a host to the
// temporary folder, and the point to click. Each test starts its own host, so that one can be
// killed and another started on the same data while the window stays up.
class RecordingOnDisplay : public zv::test::TempFolderTest {
protected:
    // The base runs first because `host_variables` needs `dir_`. A fatal failure here keeps the
    // test body from running.
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_NE(std::getenv("DISPLAY"), nullptr);
        ASSERT_TRUE(window_.ready()) << "the test window did not start";
        variables_ = host_variables(dir_);
        const ScreenExtents b = window_.rect("button");
        button_ = {b.x + b.width / 2, b.y + b.height / 2};
    }

    capture::test::AccessibleWindowProcess window_;
    std::map<std::string, std::string> variables_;
    std::pair<std::int32_t, std::int32_t> button_;
};

TEST_F(RecordingOnDisplay, ClicksAndKeysBecomeStepsInOrderAndPausedInputIsLeftOut) {
    HostSession host(variables_);
    ASSERT_TRUE(host.running());
    const std::string guide_id = set_up_vault_and_guide(host);
    // Waits before recording starts, so that the first click is not made until the host can name
    // the control under it.
    ASSERT_TRUE(wait_until_control_is_named(host, button_, "Save file"));

    const json::Value started = at(start_recording(host, guide_id), "ok");
    EXPECT_EQ(text_at(started, "state"), "recording");
    ASSERT_TRUE(click_at(button_));
    // Each input waits for its own event before the next is sent; the count runs over the whole
    // session, not since the last wait.
    ASSERT_TRUE(host.wait_for_events(1));
    ASSERT_TRUE(press("Return"));
    ASSERT_TRUE(host.wait_for_events(2));
    ASSERT_TRUE(press("ctrl+s"));
    ASSERT_TRUE(host.wait_for_events(3));

    EXPECT_EQ(text_at(at(host.call("pause_recording"), "ok"), "state"), "paused");
    // This click must leave no trace: the stop still reports three steps, and the events still
    // number three.
    ASSERT_TRUE(click_at(button_));
    // A round trip to the display: the click has been handed to every client before the resume.
    ASSERT_EQ(std::system("xdotool getmouselocation > /dev/null"), 0);
    EXPECT_EQ(text_at(at(host.call("resume_recording"), "ok"), "state"), "recording");
    const json::Value stopped = at(host.call("stop_recording"), "ok");
    EXPECT_EQ(at(stopped, "recordedSteps"), json::Value(std::uint64_t{3}));

    ASSERT_EQ(host.events.size(), 3u);
    for (std::uint64_t i = 0; i < 3; ++i) {
        EXPECT_EQ(text_at(host.events[i], "guideId"), guide_id);
        EXPECT_EQ(at(host.events[i], "totalSteps"), json::Value(i + 1));
    }

    const auto recorded = guide_of(host, guide_id);
    ASSERT_TRUE(recorded);
    const auto steps = steps_of(*recorded);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].action.type, "left_click");
    EXPECT_EQ(steps[1].action.type, "key");
    // The key is pressed under its X name, "Return", but the step records it as "Enter".
    EXPECT_EQ(steps[1].action.keys, "Enter");
    EXPECT_EQ(steps[2].action.type, "shortcut");
    EXPECT_EQ(steps[2].action.keys, "Ctrl+S");
    // Events and stored steps are matched by id, which shows that they were announced in the order
    // in which the guide keeps them.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(text_at(host.events[i], "stepId"), steps[i].id);

    const model::StepItem& click = steps[0];
    EXPECT_EQ(click.target->control_name, "Save file");
    EXPECT_NE(click.text.at("ja-JP").instruction.find("Save file"), std::string::npos)
        << click.text.at("ja-JP").instruction;
    const model::CaptureItem& capture = click.captures.at(0);
    // The capture is the whole 1920 × 1080 display, so the button's screen rectangle is expected
    // as the annotation with no offset or scaling.
    EXPECT_EQ(std::tie(capture.width, capture.height), std::tuple(1920u, 1080u));
    ASSERT_EQ(capture.annotations.size(), 1u);
    const ScreenExtents b = window_.rect("button");
    EXPECT_EQ(std::get<model::RectShape>(capture.annotations[0].geometry.shape),
              (model::RectShape{static_cast<double>(b.x), static_cast<double>(b.y), static_cast<double>(b.width),
                                static_cast<double>(b.height)}));
    const json::Value url =
        at(host.call("get_capture_image_data_url", R"({"imageFile":")" + capture.image_file + "\"}"), "ok");
    ASSERT_TRUE(url.is<std::string>());
    const std::string_view base64 = std::string_view(url.as<std::string>()).substr(kPngDataUrlPrefix.size());
    EXPECT_EQ(png_size(base64), std::pair(1920u, 1080u));

    // A recording that was stopped normally leaves nothing to recover, unlike the killed one in
    // the next test.
    EXPECT_EQ(at(at(host.call("check_pending_recovery_session"), "ok"), "found"), json::Value(false));
}

TEST_F(RecordingOnDisplay, StepsRecordedBeforeTheHostIsKilledAreRecovered) {
    // Declared outside the block because it is compared with the recovered session after the first
    // host is gone.
    std::string guide_id;
    {
        HostSession host(variables_);
        guide_id = set_up_vault_and_guide(host);
        ASSERT_TRUE(at(start_recording(host, guide_id), "ok").is<json::Object>());
        ASSERT_TRUE(click_at(button_));
        ASSERT_TRUE(host.wait_for_events(1));
        ASSERT_TRUE(press("F5"));
        ASSERT_TRUE(host.wait_for_events(2));
        // Both events have arrived by now, so two steps are expected back. The recording is never
        // stopped, which is what leaves a session pending.
        host.kill_now();
    }
    // The same variables lead the new host to the data that the killed one left.
    HostSession host(variables_);
    const json::Value found = at(host.call("check_pending_recovery_session"), "ok");
    EXPECT_EQ(at(found, "found"), json::Value(true));
    EXPECT_EQ(text_at(found, "guideId"), guide_id);
    EXPECT_EQ(at(found, "stepCount"), json::Value(std::uint64_t{2}));
    const json::Value restored = at(host.call("restore_recovery_session"), "ok");
    auto guide = model::read_guide_document_from_value(restored);
    ASSERT_TRUE(guide);
    const auto steps = steps_of(*guide);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].action.type, "left_click");
    EXPECT_EQ(steps[1].action.keys, "F5");
    // The restored guide is checked twice: as returned by the call, and as read back from the host
    // by its id.
    const auto stored = guide_of(host, guide_id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(steps_of(*stored).size(), 2u);
}

}  // namespace
}  // namespace zv::app::test
