/*
 * Checks the single-guide HTML page at three levels: one step block, the page as a string, and the
 * file written by the export. The first tests call the renderers directly and look for exact
 * markup, so they pin down numbering, fallbacks, styles and escaping. The HtmlExport tests go
 * through run_export and read the file back, comparing it with the rendered string or loading it
 * in a browser. Most start from the shared mixed guide, and their counts and item positions depend
 * on its contents.
 */
#include <regex>

#include <gtest/gtest.h>

#include "exporter/export_runner.hpp"
#include "exporter/html/html_page.hpp"
#include "picture_fixture.hpp"
#include "support/external_tool.hpp"
#include "support/mixed_guide.hpp"
#include "support/temp_folder.hpp"

namespace zv::exporter {
namespace {

// Moves on by one character after each match, so overlapping matches count too: "aa" occurs twice
// in "aaa".
std::size_t count_of(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Returns the labels in page order, so one comparison covers both the numbering and the order of
// the steps. The pattern is compiled once and kept for later calls.
std::vector<std::string> badge_labels(const std::string& page) {
    static const std::regex badge("<span class=\"badge\">([^<]*)</span>");
    std::vector<std::string> labels;
    for (std::sregex_iterator it(page.begin(), page.end(), badge), end; it != end; ++it) labels.push_back((*it)[1]);
    return labels;
}

// Has both a timestamp and an expected result, the parts of a step block that are easiest to lose
// when its switches change.
model::StepItem simple_step() {
    return model::StepItem{.id = "s",
                           .action = {.type = "manual", .timestamp = "2026-01-01T00:00:00Z"},
                           .text = {{"ja-JP", {.instruction = "押す"}}},
                           .expected_result = model::LocalizedText{{"ja-JP", "開く"}}};
}

TEST(HtmlPage, TheMixedGuideIsWalkedAndNumberedInDocumentOrder) {
    const auto guide = fixtures::make_mixed_guide();
    const auto page =
        render_html_page(guide, pictures_for(fixtures::mixed_guide_image_files()), false, "single_column", false, {});
    // Sub-steps extend their step's number, giving 1.1 and 1.2. Steps inside branch cases draw on
    // the same run of numbers as the top-level ones, so the count goes on to 4 without starting
    // again.
    EXPECT_EQ(badge_labels(page), (std::vector<std::string>{"1", "1.1", "1.2", "2", "3", "4"}));
    EXPECT_EQ(count_of(page, "<div class=\"substep-wrap\">"), 2u);
    EXPECT_NE(page.find("<h2>準備</h2>\n"), std::string::npos);
    EXPECT_NE(
        page.find("<blockquote class=\"callout warning\"><strong>[warning]</strong> 保存を忘れずに</blockquote>\n"),
        std::string::npos);
    EXPECT_NE(
        page.find("<div class=\"branch\"><h3>条件分岐: 結果による分岐</h3><div class=\"branch-case\"><h4>▶ 成功</h4>"),
        std::string::npos);
    EXPECT_NE(page.find("<blockquote class=\"callout info\">再試行</blockquote>"), std::string::npos);
    EXPECT_EQ(page.find("内側"), std::string::npos);  // a branch nested in a case is not shown
    // Every shown capture's picture, none of the nested branch's.
    EXPECT_EQ(count_of(page, "<img src=\"data:image/png;base64,"), 6u);
    // The closing quote keeps labels such as 1.1 out of the count, so the two matches are both
    // pictures of step 1 itself.
    EXPECT_EQ(count_of(page, "alt=\"Step 1\""), 2u);
    EXPECT_NE(page.find("<p class=\"meta\">作成者: 山田 / 更新日: 2026/03/02 00:00</p>"), std::string::npos);
    EXPECT_TRUE(page.starts_with(
        "<!doctype html><html lang=\"ja-JP\"><head><meta charset=\"UTF-8\"><title>経費精算の手順</title>"));
    EXPECT_TRUE(page.ends_with("</div></body></html>"));
}

TEST(HtmlPage, StepBlockWithAndWithoutItsSwitches) {
    const model::GuideDocument guide;
    const auto step = simple_step();
    // The whole block is compared, which shows that the media part stays in place even when the
    // step has no picture.
    EXPECT_EQ(
        render_html_step(step, "3", guide, {}, false, false, {}),
        "<div class=\"step\">\n<div class=\"step-text\"><p class=\"step-title\"><span class=\"badge\">3</span> "
        "押す</p><p class=\"expected\">期待される結果: 開く</p></div>\n<div class=\"step-media\">\n</div>\n</div>\n");
    // The first switch adds the checkbox and the second the timestamp; the checkbox comes before
    // the badge and the timestamp after the sentence.
    EXPECT_NE(render_html_step(step, "3", guide, {}, true, true, {})
                  .find("<p class=\"step-title\"><input type=\"checkbox\" /> <span class=\"badge\">3</span> 押す "
                        "<span class=\"ts\">(2026-01-01T00:00:00Z)</span></p>"),
              std::string::npos);
    // Turning the sentences off removes the instruction but leaves the checkbox and badge, so the
    // step can still be found by its number.
    EXPECT_NE(render_html_step(step, "3", guide, {}, true, false, {.sentences_off = true})
                  .find("<input type=\"checkbox\" /> <span class=\"badge\">3</span> </p>"),
              std::string::npos);
}

TEST(HtmlPage, TitleFallsBackToTheFirstLanguageThenToTheDefault) {
    model::GuideDocument guide;
    // A guide without any title gets the default one. Matching on into the style tag shows that
    // the title is followed directly by the style sheet.
    EXPECT_NE(render_html_page(guide, {}, false, "", false, {}).find("<title>操作手順書</title><style>"),
              std::string::npos);
    // With no title in the guide's own language the first entry is used, in the head and in the
    // heading alike.
    guide.metadata.title = {{"en-US", "Claims"}, {"fr-FR", "Notes"}};
    const auto page = render_html_page(guide, {}, false, "", false, {});
    EXPECT_NE(page.find("<title>Claims</title>"), std::string::npos);
    EXPECT_NE(page.find("<h1>Claims</h1>"), std::string::npos);
}

TEST(HtmlPage, DirectionAndLayoutStyles) {
    struct Case {
        std::string language;
        std::string layout;
        bool rtl;
        std::string_view layout_rule;
    };
    // Language codes are matched without regard to case, so HE-il is still right to left. Layout
    // names are matched exactly, so Two_Column gets none of the two-column rules; its empty rule
    // skips that check.
    const std::vector<Case> cases = {
        {"ar-SA", "two_column", true, ".step{display:grid;"},
        {"HE-il", "compact_print", true, "img{max-height:240px;width:auto}"},
        {"en-US", "one_page_cheatsheet", false, ".steps-root{display:grid;"},
        {"ja-JP", "Two_Column", false, {}},
    };
    for (const auto& c : cases) {
        model::GuideDocument guide;
        guide.source_language = c.language;
        const auto page = render_html_page(guide, {}, false, c.layout, false, {});
        // Each comparison works both ways: the attribute must be there for right-to-left languages
        // and absent for the others.
        EXPECT_EQ(page.find("<html lang=\"" + c.language + "\" dir=\"rtl\">") != std::string::npos, c.rtl)
            << c.language;
        EXPECT_EQ(page.find(".callout{border-left:none;") != std::string::npos, c.rtl) << c.language;
        if (!c.layout_rule.empty()) {
            EXPECT_NE(page.find(c.layout_rule), std::string::npos) << c.layout;
        }
        // The cheat sheet uses a grid as well, but for the list of steps, so the search includes
        // the column widths that belong to two_column alone.
        EXPECT_EQ(page.find("display:grid;grid-template-columns:1fr 1.2fr") != std::string::npos,
                  c.layout == "two_column")
            << c.layout;
    }
}

TEST(HtmlPage, CoverBoxes) {
    model::GuideDocument guide;
    guide.metadata.qr_code_text = "https://intranet/a?b=1&c=2";
    guide.qa = model::QaSummary{"期待", "実際", "高", "Win11"};
    auto page = render_html_page(guide, {}, false, "", false, {});
    // The QR code is placed in the page as SVG text, XML declaration included, so no picture file
    // is needed.
    EXPECT_NE(page.find("<div class=\"qr-box\"><div><?xml"), std::string::npos);
    // The caption shows the address as text, so its & is escaped.
    EXPECT_NE(page.find("<div class=\"qr-caption\">https://intranet/a?b=1&amp;c=2</div></div>"), std::string::npos);
    EXPECT_NE(page.find("<div class=\"qa-box\"><strong>QA / バグ報告情報 (重要度: 高)</strong><br>期待される結果: 期待"
                        "<br>実際の結果: 実際<br>環境: Win11</div>"),
              std::string::npos);
    // A QR text of spaces counts as none.
    guide.metadata.qr_code_text = "  ";
    // Unlike the title, a subtitle has no fallback to another language: one given in English alone
    // is left out of this page.
    guide.metadata.subtitle = model::LocalizedText{{"en-US", "only English"}};
    page = render_html_page(guide, {}, false, "", false, {});
    // The quote and bracket after the name restrict the search to the element, so a style rule of
    // the same name would not match.
    EXPECT_EQ(page.find("qr-box\">"), std::string::npos);
    EXPECT_EQ(page.find("class=\"subtitle\""), std::string::npos);
}

TEST(HtmlPage, GuideValuesCannotAddMarkup) {
    auto guide = fixtures::make_mixed_guide();
    guide.metadata.brand_color = "red}</style><script>alert(1)</script>";
    guide.metadata.author = "<b>\"A&B\" it's</b>";
    // These positions rely on the mixed guide: item 2 is a callout, item 3 a branch, and the
    // branch's second case begins with a callout. std::get throws if that changes.
    std::get<model::CalloutItem>(guide.items[2].value).kind = "x\"><script>alert(2)</script>";
    auto& branch = std::get<model::BranchItem>(guide.items[3].value);
    std::get<model::CalloutItem>(branch.cases[1].items[0].value).kind = "y\"><img src=x onerror=alert(3)>";
    const auto page = render_html_page(guide, {}, false, "", false, {});
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    // No pictures are passed in, so an img element could only come from one of the values set
    // above.
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find(".badge{display:inline-block;background:#2563EB;"), std::string::npos);
    // Angle brackets, quotes and the ampersand are escaped, while the apostrophe stays as it is.
    EXPECT_NE(page.find("作成者: &lt;b&gt;&quot;A&amp;B&quot; it's&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(page.find("class=\"callout x&quot;&gt;&lt;script&gt;"), std::string::npos);
}

class HtmlExport : public test::TempFolderTest {
protected:
    // Exports the guide with a token that matches its id and a time limit equal to the current
    // time. Repeated calls in one test write to the same path, so page() must be read before the
    // next run.
    Result<model::ExportResult, ExportError> run(const model::ExportOptions& options) {
        return run_export(guide, pictures, "html", (dir_ / "guide.html").string(), options, "t",
                          PrivacyTokenEntry{"t", guide.guide_id, 0}, 0);
    }
    std::string page() const { return test::read_text_file(dir_ / "guide.html"); }

    model::GuideDocument guide = fixtures::make_mixed_guide();
    PictureMap pictures = pictures_for(fixtures::mixed_guide_image_files());
};

TEST_F(HtmlExport, CaptionSwitchesDecideWhetherSentencesStayBesideThePictures) {
    struct Case {
        const char* name;
        std::optional<std::string> style;
        std::optional<bool> standard;
        bool sentences;
    };
    // Sentences go away for the exact style name telop, or when the standard caption is switched
    // off. Telop with a capital is not recognised and leaves them in place, as does leaving both
    // options unset.
    for (const auto& c : std::vector<Case>{{"default", std::nullopt, std::nullopt, true},
                                           {"telop", "telop", std::nullopt, false},
                                           {"Telop", "Telop", std::nullopt, true},
                                           {"standard off", std::nullopt, false, false}}) {
        model::ExportOptions options;
        options.caption_style = c.style;
        options.show_standard_caption = c.standard;
        const auto result = run(options);
        ASSERT_TRUE(result) << message(result.error());
        EXPECT_EQ(result->file_size_bytes, page().size());
        EXPECT_EQ(page().find("設定を開きます</p>") != std::string::npos, c.sentences) << c.name;
    }
}

// The page goes into the file as it is made: the file is the page as rendered whole, with the
// flowchart box, when asked for, once just before the steps.
TEST_F(HtmlExport, FlowchartBoxGoesOnceBeforeTheSteps) {
    // The page rendered in one piece serves as the reference; the file must match it byte for byte
    // once the flowchart box is taken out.
    const auto whole = render_html_page(guide, pictures, false, model::kDefaultLayoutTemplate, false, {});
    for (const bool flowchart : {false, true}) {
        model::ExportOptions options;
        options.include_flowchart = flowchart;
        const auto result = run(options);
        ASSERT_TRUE(result) << message(result.error());
        auto text = page();
        EXPECT_EQ(result->file_size_bytes, text.size());
        EXPECT_EQ(count_of(text, "class=\"flowchart-box\""), flowchart ? 1u : 0u);
        const auto steps = text.find("<div class=\"steps-root\">");
        if (flowchart) {
            EXPECT_LT(text.find("<h2>全体の流れ図（フローチャート）</h2><svg"), steps);
            const auto box = text.find("<div class=\"flowchart-box\"");
            // Also catches an absent box, because npos is larger than any position. Without this
            // stop the erase below would throw.
            ASSERT_LT(box, steps);
            // Removes everything from the start of the box up to the steps, so any stray text
            // between the two disappears from the comparison as well.
            text.erase(box, steps - box);
        }
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole pages with their
        // embedded pictures.
        EXPECT_TRUE(text == whole);
    }
}

TEST_F(HtmlExport, OpensInABrowserWithItsTitleAndPictures) {
    model::ExportOptions options;
    options.include_flowchart = true;
    options.include_checkboxes = true;
    ASSERT_TRUE(run(options));
    const auto [status, dom] = test::dump_dom(dir_ / "guide.html", dir_ / "profile");
    ASSERT_EQ(status, 0) << dom;
    EXPECT_NE(dom.find("<title>経費精算の手順</title>"), std::string::npos);
    EXPECT_EQ(count_of(dom, "<img src=\"data:image/png;base64,"), 6u);
    // The browser writes the element back without the closing slash, so the text differs from the
    // rendered page. Six boxes match the six badges: four steps and two sub-steps.
    EXPECT_EQ(count_of(dom, "<input type=\"checkbox\">"), 6u);
}

}  // namespace
}  // namespace zv::exporter
