// A value typed into a real text editor under a window manager, recorded through the headless host
// with a click right after it, where the editor leaves its text cursor: the privacy check finds it,
// and masking every finding leaves it neither in the step's picture nor in any of its sentences.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "person_clicks.hpp"
#include "real_desktop_recording.hpp"
#include "support/real_desktop/real_desktop.hpp"

namespace zv::app::test {
namespace {

using zv::test::RealDesktop;

constexpr const char* kEditor = "l3afpad";
// The editor opens a file holding the start of the line; the number is typed after it.
constexpr const char* kLineStart = "連絡先 taro.yamada@example.co.jp ";
constexpr const char* kTyped = "03-1234-5678";

std::filesystem::path contact_file() {
    return std::filesystem::temp_directory_path() / ("zv-typed-values-" + std::to_string(getpid()) + ".txt");
}

bool start_editor(RealDesktop& desktop) {
    std::ofstream(contact_file()) << kLineStart;
    return desktop.start(kEditor, {contact_file().string()}) && desktop.accessible(kEditor);
}

class RecordingTypedValues : public RealDesktopRecording<start_editor> {
protected:
    static void TearDownTestSuite() {
        RealDesktopRecording<start_editor>::TearDownTestSuite();
        std::filesystem::remove(contact_file());
    }
};

// Whether any of `texts` holds a piece of the address or the number.
testing::AssertionResult holds_no_value(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        for (const char* piece : {"1234", "5678", "yamada", "example"}) {
            if (text.find(piece) != std::string::npos) return testing::AssertionFailure() << piece << " in " << text;
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(RecordingTypedValues, ANumberTypedIntoAnEditorIsMaskedInThePictureAndEverySentenceOfItsStep) {
    const auto text = desktop_->shown_control(kEditor, "", "text");
    ASSERT_TRUE(text);
    ASSERT_TRUE(desktop_->activate(kEditor));
    // Right of the end of the first line: a click there leaves the cursor after its last character.
    const std::int32_t x = text->rect.x + text->rect.width - 40, y = text->rect.y + 10;
    desktop_->click(x, y);
    ASSERT_TRUE(desktop_->caret_at_end(kEditor));
    ASSERT_TRUE(desktop_->type(kEditor, kTyped));

    ASSERT_TRUE(at(start_recording(*host_, guide_id_), "ok").is<json::Object>());
    ASSERT_TRUE(click_as_a_person(*desktop_, *host_, x, y, 1));
    host_->call("stop_recording");

    const json::Value scan = at(host_->call("scan_guide_privacy", "{\"guideId\":\"" + guide_id_ + "\"}"), "ok");
    std::map<std::string, std::vector<std::string>> found_by_capture;
    std::set<std::string> kinds;
    for (const json::Value& row : at(scan, "findings").as<json::Array>()) {
        found_by_capture[text_at(row, "captureId")].push_back(text_at(row, "findingId"));
        kinds.insert(text_at(row, "kind"));
    }
    EXPECT_TRUE(kinds.contains("phone"));
    EXPECT_TRUE(kinds.contains("email"));
    for (const auto& [capture, findings] : found_by_capture) {
        std::string ids;
        for (const std::string& id : findings) ids += (ids.empty() ? "\"" : ",\"") + id + "\"";
        const std::string args =
            R"({"guideId":")" + guide_id_ + R"(","captureId":")" + capture + R"(","findingIds":[)" + ids + "]}";
        ASSERT_TRUE(at(host_->call("apply_privacy_mask", args), "ok").is<json::Object>());
    }

    const auto guide = guide_of(*host_, guide_id_);
    ASSERT_TRUE(guide);
    const auto steps = steps_of(*guide);
    ASSERT_EQ(steps.size(), 1u);
    const model::StepItem& step = steps.front();
    std::vector<std::string> sentences;
    for (const auto& [language, sentence] : step.text) sentences.push_back(sentence.instruction);
    ASSERT_FALSE(sentences.empty());
    EXPECT_TRUE(holds_no_value(sentences));
    EXPECT_TRUE(holds_no_value({step.target->window_title, step.target->control_name.value_or("")}));

    std::vector<std::string> read;
    const json::Value lines = at(
        host_->call("extract_text_from_capture", "{\"imageFile\":\"" + step.captures.front().image_file + "\"}"), "ok");
    for (const json::Value& line : at(lines, "lines").as<json::Array>()) read.push_back(text_at(line, "text"));
    EXPECT_TRUE(holds_no_value(read));
}

}  // namespace
}  // namespace zv::app::test
