// A recording through the headless host on the test's own X display: real input hooks, screen
// capture, accessibility lookups and text recognition, with a GTK window of our own to click.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "capture/accessibility/accessible_window_process.hpp"
#include "host_session.hpp"
#include "json/text_in.hpp"
#include "model/read_guide.hpp"
#include "support/temp_folder.hpp"

namespace zv::app::test {
namespace {

using platform::ScreenExtents;

constexpr std::string_view kPngDataUrlPrefix = "data:image/png;base64,";

const json::Value& at(const json::Value& object, std::string_view key) {
    static const json::Value missing;
    if (!object.is<json::Object>()) return missing;
    const auto it = object.as<json::Object>().find(key);
    return it == object.as<json::Object>().end() ? missing : it->second;
}

std::string text_at(const json::Value& object, std::string_view key) {
    const json::Value& v = at(object, key);
    return v.is<std::string>() ? v.as<std::string>() : std::string();
}

// Width and height from the header of a PNG given as Base64: its first 24 bytes are the first 32
// characters.
std::pair<std::uint32_t, std::uint32_t> png_size(std::string_view base64) {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 4 <= std::min<std::size_t>(base64.size(), 32); i += 4) {
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) group = group << 6 | static_cast<std::uint32_t>(kAlphabet.find(base64[i + j]));
        for (int shift : {16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(group >> shift));
    }
    if (bytes.size() < 24) return {0, 0};
    const auto be32 = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
               bytes[at + 3];
    };
    return {be32(16), be32(20)};
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// XTest input through xdotool; each returns once the display has taken the input.
bool click_at(std::int32_t x, std::int32_t y) {
    return run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}
bool press(const std::string& keys) { return run("xdotool key " + keys); }

class RecordingOnDisplay : public zv::test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_NE(std::getenv("DISPLAY"), nullptr);
        ASSERT_TRUE(window_.ready()) << "the test window did not start";
        variables_ = {
            {"LOCALAPPDATA", (dir_ / "local").string()},
            {"ZENTROVALE_HKLM_FILE", (dir_ / "hklm.json").string()},
            {"ZENTROVALE_HKCU_FILE", (dir_ / "hkcu.json").string()},
            {"ZENTROVALE_USER_KEY_FILE", (dir_ / "user.key").string()},
            {"HOME", dir_.string()},
        };
        const ScreenExtents b = window_.rect("button");
        button_ = {b.x + b.width / 2, b.y + b.height / 2};
    }

    // A new host with the vault set up and one guide created; the guide's id.
    std::string set_up_vault_and_guide(HostSession& host) {
        EXPECT_TRUE(at(host.call("complete_initial_setup"), "ok").is<json::Object>());
        return text_at(at(host.call("create_guide", R"({"title":"記録","mode":"how_to","language":"ja-JP"})"), "ok"),
                       "guideId");
    }

    static json::Value start_recording(HostSession& host, const std::string& guide_id) {
        return host.call("start_recording", R"({"guideId":")" + guide_id +
                                                R"(","scope":{"kind":"full_screen","displayId":"display-1"},"mode":"how_to"})");
    }

    static model::GuideDocument guide_of(HostSession& host, const std::string& guide_id) {
        const json::Value answer = at(host.call("get_guide", R"({"guideId":")" + guide_id + "\"}"), "ok");
        auto guide = model::read_guide_document_from_value(answer);
        EXPECT_TRUE(guide);
        return guide ? std::move(guide).value() : model::GuideDocument{};
    }

    static std::vector<model::StepItem> steps_of(const model::GuideDocument& guide) {
        std::vector<model::StepItem> steps;
        for (const auto& item : guide.items) {
            if (const auto* step = std::get_if<model::StepItem>(&item.value)) steps.push_back(*step);
        }
        return steps;
    }

    // The window's accessible tree reaches the bus a little after it is drawn: clicks on the
    // button are recorded into a scratch guide until one carries the button's name.
    void wait_until_button_is_named(HostSession& host) {
        const std::string scratch = text_at(
            at(host.call("create_guide", R"({"title":"準備","mode":"how_to","language":"ja-JP"})"), "ok"), "guideId");
        ASSERT_TRUE(at(start_recording(host, scratch), "ok").is<json::Object>());
        for (int attempt = 1; attempt <= 100; ++attempt) {
            ASSERT_TRUE(click_at(button_.first, button_.second));
            ASSERT_TRUE(host.wait_for_events(attempt));
            const auto steps = steps_of(guide_of(host, scratch));
            if (!steps.empty() && steps.back().target && steps.back().target->control_name == "Save file") break;
        }
        host.call("stop_recording");
        host.events.clear();
    }

    capture::test::AccessibleWindowProcess window_;
    std::map<std::string, std::string> variables_;
    std::pair<std::int32_t, std::int32_t> button_;
};

TEST_F(RecordingOnDisplay, ClicksAndKeysBecomeStepsInOrderAndPausedInputIsLeftOut) {
    HostSession host(variables_);
    ASSERT_TRUE(host.running());
    const std::string guide_id = set_up_vault_and_guide(host);
    wait_until_button_is_named(host);

    const json::Value started = at(start_recording(host, guide_id), "ok");
    EXPECT_EQ(text_at(started, "state"), "recording");
    ASSERT_TRUE(click_at(button_.first, button_.second));
    ASSERT_TRUE(host.wait_for_events(1));
    ASSERT_TRUE(press("Return"));
    ASSERT_TRUE(host.wait_for_events(2));
    ASSERT_TRUE(press("ctrl+s"));
    ASSERT_TRUE(host.wait_for_events(3));

    EXPECT_EQ(text_at(at(host.call("pause_recording"), "ok"), "state"), "paused");
    ASSERT_TRUE(click_at(button_.first, button_.second));
    // A round trip to the display: the click has been handed to every client before the resume.
    ASSERT_TRUE(run("xdotool getmouselocation > /dev/null"));
    EXPECT_EQ(text_at(at(host.call("resume_recording"), "ok"), "state"), "recording");
    const json::Value stopped = at(host.call("stop_recording"), "ok");
    EXPECT_EQ(at(stopped, "recordedSteps"), json::Value(std::uint64_t{3}));

    ASSERT_EQ(host.events.size(), 3u);
    for (std::uint64_t i = 0; i < 3; ++i) {
        EXPECT_EQ(text_at(host.events[i], "guideId"), guide_id);
        EXPECT_EQ(at(host.events[i], "totalSteps"), json::Value(i + 1));
    }

    const auto steps = steps_of(guide_of(host, guide_id));
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].action.type, "left_click");
    EXPECT_EQ(std::tie(steps[1].action.type, steps[1].action.keys), std::tuple("key", std::optional<std::string>("Enter")));
    EXPECT_EQ(std::tie(steps[2].action.type, steps[2].action.keys),
              std::tuple("shortcut", std::optional<std::string>("Ctrl+S")));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(text_at(host.events[i], "stepId"), steps[i].id);

    const model::StepItem& click = steps[0];
    EXPECT_EQ(click.target->control_name, "Save file");
    EXPECT_NE(click.text.at("ja-JP").instruction.find("Save file"), std::string::npos)
        << click.text.at("ja-JP").instruction;
    const model::CaptureItem& capture = click.captures.at(0);
    EXPECT_EQ(std::tie(capture.width, capture.height), std::tuple(1920u, 1080u));
    ASSERT_EQ(capture.annotations.size(), 1u);
    const ScreenExtents b = window_.rect("button");
    EXPECT_EQ(std::get<model::RectShape>(capture.annotations[0].geometry.shape),
              (model::RectShape{static_cast<double>(b.x), static_cast<double>(b.y), static_cast<double>(b.width),
                                static_cast<double>(b.height)}));
    const json::Value url = at(host.call("get_capture_image_data_url", R"({"imageFile":")" + capture.image_file + "\"}"), "ok");
    ASSERT_TRUE(url.is<std::string>());
    const std::string_view base64 = std::string_view(url.as<std::string>()).substr(kPngDataUrlPrefix.size());
    EXPECT_EQ(png_size(base64), std::pair(1920u, 1080u));

    EXPECT_EQ(at(at(host.call("check_pending_recovery_session"), "ok"), "found"), json::Value(false));
}

TEST_F(RecordingOnDisplay, StepsRecordedBeforeTheHostIsKilledAreRecovered) {
    std::string guide_id;
    {
        HostSession host(variables_);
        guide_id = set_up_vault_and_guide(host);
        ASSERT_TRUE(at(start_recording(host, guide_id), "ok").is<json::Object>());
        ASSERT_TRUE(click_at(button_.first, button_.second));
        ASSERT_TRUE(host.wait_for_events(1));
        ASSERT_TRUE(press("F5"));
        ASSERT_TRUE(host.wait_for_events(2));
        host.kill_now();
    }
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
    EXPECT_EQ(steps_of(guide_of(host, guide_id)).size(), 2u);
}

}  // namespace
}  // namespace zv::app::test
