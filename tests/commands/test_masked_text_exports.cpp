// A guide whose step texts were taken from the screen, from pictures, window titles and control
// names showing an e-mail address and a telephone number, goes through the privacy check and out in
// the formats that carry its text: once the findings are masked, neither the address nor the number
// is left as text anywhere.

#include <gtest/gtest.h>

#include "capture/step_sentences.hpp"
#include "export_fixture.hpp"
#include "exporter/exported_captures.hpp"
#include "privacy/target_label.hpp"
#include "storage/capture_images.hpp"
#include "support/drawn_text.hpp"
#include "support/external_tool.hpp"
#include "support/personal_data_steps.hpp"

namespace zv::commands {
namespace {

// What the pictures show, as the recogniser reads them.
const std::vector<platform::OcrTextLine> kContactCard = {
    {"Contact: taro.yamada@example.co.jp",
     {{"Contact:", platform::OcrBox{4, 4, 40, 10}}, {"taro.yamada@example.co.jp", platform::OcrBox{48, 4, 120, 10}}}},
    {"Tel 03-1234-5678",
     {{"Tel", platform::OcrBox{4, 20, 16, 10}}, {"03-1234-5678", platform::OcrBox{24, 20, 60, 10}}}},
};
// What must not be left as text: pieces of the card's address and number, of the address a window's
// title and a control's name showed, and of the numbers in cut labels.
const char* const kPieces[] = {"taro.yamada", "example.co", "03-1234", "1234-5678",  "yuki.sato88", "gmail",
                               "090-7764",    "7764-31",    "06-621",  "a.ishikawa", "hinode"};

// A picture with some text on it, which the fake recogniser reads as the contact card.
std::vector<std::uint8_t> card_picture(const std::string& text) {
    return test::draw_text_picture(200, 40, {{text, 4, 8, 16}}).png;
}

// A step with a picture of its own, "images/cap-<id>.png", its sentence and what it was done on.
model::StepItem recorded_step(std::string id, std::string action, std::string sentence,
                              std::optional<model::TargetInfo> target = std::nullopt) {
    model::StepItem step{.id = id, .action = {.type = std::move(action)}, .target = std::move(target)};
    step.text = {{"ja-JP", {std::move(sentence), false}}};
    model::CaptureItem capture;
    capture.id = "cap-" + id;
    capture.image_file = "images/" + capture.id + ".png";
    step.captures.push_back(std::move(capture));
    return step;
}

model::GuideItem labelled_step(std::string id, std::string sentence) {
    return model::GuideItem{recorded_step(std::move(id), "left_click", std::move(sentence))};
}

// Steps as a guide recorded before titles and control names were masked holds them (or one imported
// as such), from a window whose title shows an address: a click on a control named with it, worded
// from the title and the name, and text typed in that window (a sub-step), each with a target that
// holds what was shown; and in a branch, clicks whose labels were cut short inside a number.
void add_older_steps(model::GuideDocument& guide) {
    const std::string title = "受信トレイ - yuki.sato88@gmail.com - メール";
    const model::TargetInfo mail_window{.window_title = title};
    model::TargetInfo button = mail_window;
    button.control_name = "yuki.sato88@gmail.com";
    button.control_type = "Button";
    model::StepItem click = recorded_step(
        "click", "left_click",
        capture::describe_click("ja-JP", "left_click", title, button.control_name, button.control_type, 70, 60),
        button);
    const model::StepItem typed = recorded_step(
        "typed", "text_input", capture::fill_typing_template("ja-JP", title, std::nullopt, "hello"), mail_window);
    click.sub_steps.push_back(model::SubStepItem{.id = typed.id,
                                                 .action = typed.action,
                                                 .target = typed.target,
                                                 .text = typed.text,
                                                 .captures = typed.captures});
    guide.items.push_back(model::GuideItem{std::move(click)});
    model::BranchItem branch{.id = "b", .title = {{"ja-JP", "連絡先"}}, .cases = {}};
    branch.cases.push_back({"case",
                            {{"ja-JP", "電話"}},
                            {labelled_step("phone", "「電話 090-7764-31…」をクリックします。"),
                             labelled_step("fax", "「Fax 06-621…」をクリックします。")}});
    guide.items.push_back(model::GuideItem{std::move(branch)});
    // An address typed into a form, in both languages of the guide.
    guide.items.push_back(model::GuideItem{
        test::typed_address_step("form", model::CaptureItem{.id = "cap-form", .image_file = "images/cap-form.png"})});
}

class MaskedTextExportTest : public ExportCommandTest {
protected:
    // Scans the guide as the page does and masks every finding, picture by picture.
    void mask_all(const std::string& guide_id) {
        const auto scanned = ok_value(call_task("scan_guide_privacy", R"({"guideId":")" + guide_id + "\"}"));
        std::map<std::string, json::Array> by_capture;
        for (const auto& row : at(scanned, "findings").as<json::Array>()) {
            by_capture[text_at(row, "captureId")].push_back(at(row, "findingId"));
        }
        ASSERT_FALSE(by_capture.empty());
        for (auto& [capture, ids] : by_capture) {
            json::Object arguments{{"guideId", guide_id}, {"captureId", capture}, {"findingIds", std::move(ids)}};
            ASSERT_TRUE(call_on(shell, "apply_privacy_mask", json::write_value(json::Value(std::move(arguments)))).ok);
        }
    }

    // Stores each step's picture, which the recogniser reads as the contact card.
    void store_pictures(const model::GuideDocument& guide) {
        auto vault = state().vault_handle->lock();
        exporter::for_each_exported_capture(guide.items, [&](const model::CaptureItem& capture) {
            EXPECT_TRUE(storage::store_capture_image(**vault, capture.image_file, card_picture(capture.id)));
        });
    }

    // The text of each export, as the programs that read the format see it, and the guide as the
    // editor gets it.
    std::map<std::string, std::string> exported_texts(const std::string& token) {
        std::map<std::string, std::string> texts;
        for (const std::string format : {"markdown", "html", "docx", "pdf", "json", "zvale", "problem_report_zip"}) {
            const auto path = dir_ / ("guide." + format);
            const auto arguments = R"({"guideId":"g","format":")" + format + R"(","outputPath":")" + path.string() +
                                   R"(","options":{"includeCheckboxes":false,"encryptZvale":false},)"
                                   R"("privacyCheckToken":")" +
                                   token + "\"}";
            EXPECT_TRUE(call("export_guide", arguments).ok) << format;
            texts[format] = read(format, path);
        }
        texts["editor"] = call("get_guide", R"({"guideId":"g"})").text;
        return texts;
    }

    // A PDF's text layer holds its page labels; it shows the sentences as pictures, which are read
    // from its pages as drawn.
    std::string read(const std::string& format, const std::filesystem::path& path) {
        if (format == "pdf") {
            const auto pages = dir_ / "page";
            std::string text = test::run_tool("pdftotext '" + path.string() + "' -").second;
            EXPECT_EQ(test::run_tool("pdftoppm -r 150 -png '" + path.string() + "' '" + pages.string() + "'").first, 0);
            for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
                if (entry.path().filename().string().starts_with("page")) {
                    text += test::run_tool("tesseract '" + entry.path().string() + "' - -l eng+jpn").second;
                }
            }
            return text;
        }
        if (format == "json") return test::read_text_file(path / "guide.json");
        if (format == "zvale" || format == "problem_report_zip") {
            return test::run_tool("unzip -p '" + path.string() + "'").second;
        }
        if (format == "docx") {
            return test::run_tool(
                       "/usr/bin/python3 -c 'import docx, sys\n"
                       "for p in docx.Document(sys.argv[1]).paragraphs: print(p.text)' '" +
                       path.string() + "'")
                .second;
        }
        return test::read_text_file(path);
    }
};

TEST_F(MaskedTextExportTest, NeitherTheAddressNorTheNumberLeavesAsText) {
    start_unlocked();
    // A step recorded now takes its sentence from the label read on its picture; two recorded
    // before that hold the label as read, one of them cut short.
    ocr.answer = std::vector<platform::OcrTextLine>{{kContactCard[0].text, {}}, {kContactCard[1].text, {}}};
    const auto label = privacy::recognize_target_label(ocr, card_picture("Contact"), {0, 0, 200, 40});
    ASSERT_TRUE(label);
    model::GuideDocument guide;
    guide.guide_id = "g";
    guide.languages = {"ja-JP"};
    guide.items = {labelled_step("now", capture::describe_labelled_click("ja-JP", "left_click", *label)),
                   labelled_step("cut", "「Contact: taro.yamada@example.co…」をクリックします。"),
                   labelled_step("tel", "「Tel 03-1234-5678」をクリックします。")};
    add_older_steps(guide);
    store(guide);
    store_pictures(guide);

    ocr.answer = kContactCard;
    mask_all("g");
    for (const auto& [where, text] : exported_texts(guide_token("g"))) {
        // Read from a PDF's pages, Japanese comes with spaces between its characters.
        std::string unspaced = text;
        std::erase(unspaced, ' ');
        for (const char* kept : {"Contact", "受信トレイ"}) {
            EXPECT_NE(unspaced.find(kept), std::string::npos) << where << " lost " << kept << ":\n" << text;
        }
        for (const char* piece : kPieces) EXPECT_EQ(text.find(piece), std::string::npos) << where << " holds " << piece;
    }
    for (const char* piece : kPieces) {
        const auto hits = ok_value(call("search_guides", R"({"query":")" + std::string(piece) + "\"}"));
        EXPECT_TRUE(hits.as<json::Array>().empty()) << piece;
    }
}

}  // namespace
}  // namespace zv::commands
