/*
 * Checks the three shapes a handbook takes: an HTML page, a Markdown outline, and one merged
 * guide. It also covers the export call that writes a handbook to disk. Most tests feed the same
 * handbook() and two_guides() to a renderer and compare exact pieces of the result, so a change to
 * either builder, or to the shared mixed guide, moves many expected strings at once. The export
 * test then writes real files, opens the HTML in a browser, and tries an unknown format name and a
 * late token.
 */
#include <regex>

#include <gtest/gtest.h>

#include "exporter/handbook.hpp"
#include "exporter/picture/step_png.hpp"
#include "image/captured_image.hpp"
#include "picture_fixture.hpp"
#include "support/external_tool.hpp"
#include "support/mixed_guide.hpp"
#include "support/temp_folder.hpp"

namespace zv::exporter {
namespace {

// The update time becomes 2026/03/01 09:30 on the cover, nine hours ahead of the UTC value given
// here. The accent colour differs from the default #2563EB, so a page that falls back to the
// default can be told apart.
model::HandbookDocument handbook() {
    return {.handbook_id = "hb-1",
            .title = "社内手順集",
            .description = "総務部",
            .author = "佐藤",
            .brand_color = "#0f766e",
            .guide_ids = {},
            .created_at = "",
            .updated_at = "2026-03-01T00:30:00Z"};
}

// The mixed guide, and a guide without a title whose steps are all top-level.
std::vector<model::GuideDocument> two_guides() {
    // This guide's title stays empty, which makes its chapter take the name 手順書 2 from its
    // position in the handbook.
    model::GuideDocument second;
    for (const auto* text : {"一", "二", "三"}) {
        second.items.push_back(model::GuideItem{model::StepItem{.text = {{"ja-JP", {.instruction = text}}}}});
    }
    return {fixtures::make_mixed_guide(), second};
}

TEST(Handbook, HtmlChaptersRestartTheirLabels) {
    const auto page = render_handbook_html(handbook(), two_guides(), {}, false, {});
    // The group takes just the text inside the badge, so the labels can be compared as a list, in
    // page order.
    static const std::regex badge("<span class=\"badge\">([^<]*)</span>");
    std::vector<std::string> labels;
    for (std::sregex_iterator it(page.begin(), page.end(), badge), end; it != end; ++it) labels.push_back((*it)[1]);
    // The first part is the chapter and the second starts again at 1 in each. The mixed guide
    // reaches 1.4 because steps inside branch cases are numbered along with the top-level ones,
    // while its sub-steps get no label.
    EXPECT_EQ(labels, (std::vector<std::string>{"1.1", "1.2", "1.3", "1.4", "2.1", "2.2", "2.3"}));
    EXPECT_NE(page.find("<nav class=\"toc\"><h2>目次</h2><ol><li><a href=\"#chapter-1\">第1章: 経費精算の手順</a></li>"
                        "<li><a href=\"#chapter-2\">第2章: 手順書 2</a></li></ol></nav>"),
              std::string::npos);
    EXPECT_NE(
        page.find(
            "<div class=\"cover\"><h1>社内手順集</h1><p>総務部</p><p>作成者: 佐藤 / 更新日: 2026/03/01 09:30</p>"),
        std::string::npos);
    EXPECT_NE(page.find("<blockquote class=\"callout warning\"><strong>[warning]</strong> 保存を忘れずに</blockquote>"),
              std::string::npos);
    EXPECT_EQ(page.find("再試行"), std::string::npos);  // only steps are shown inside cases
    EXPECT_EQ(page.find("substep-wrap"), std::string::npos);
    // The default accent must be absent from the whole page, since the handbook brings a valid
    // colour of its own.
    EXPECT_EQ(page.find("#2563EB"), std::string::npos);
}

TEST(Handbook, AccentColourAndCalloutKindCannotAddMarkup) {
    auto book = handbook();
    auto guides = two_guides();
    // One value closes the style element, one lacks the leading #, and one is empty. All three
    // must give way to the default colour.
    for (const auto* colour : {"#1d4ed8;}</style><script>alert(1)</script>", "2563eb", ""}) {
        book.brand_color = colour;
        // Item 2 of the mixed guide has to stay a callout, or std::get throws here.
        std::get<model::CalloutItem>(guides[0].items[2].value).kind = "\"><script>alert(2)</script>";
        const auto page = render_handbook_html(book, guides, {}, false, {});
        EXPECT_EQ(page.find("<script>"), std::string::npos) << colour;
        // The two searches land at the same offset when the page's first hover rule is the one in
        // the default colour. A rule in another colour would leave the first search further on, or
        // at npos.
        EXPECT_EQ(page.find(".toc a:hover{color:#2563EB;"), page.find(".toc a:hover")) << colour;
    }
}

TEST(Handbook, MarkdownOutline) {
    // The outline lists top-level steps alone, so the mixed guide ends at 1.2 here although its
    // HTML chapter runs to 1.4.
    EXPECT_EQ(render_handbook_markdown(handbook(), two_guides()),
              "# 社内手順集\n\n総務部\n\n## 目次\n1. 経費精算の手順\n2. 手順書 2\n\n"
              "## 第1章: 経費精算の手順\n\n1.1. 設定を開きます\n1.2. 閉じます\n\n"
              "## 第2章: 手順書 2\n\n2.1. 一\n2.2. 二\n2.3. 三\n\n");
    // With no guides the contents heading stays, with nothing under it.
    EXPECT_EQ(render_handbook_markdown(handbook(), {}), "# 社内手順集\n\n総務部\n\n## 目次\n\n");
}

TEST(Handbook, MergedGuideHasOneChapterSectionPerGuide) {
    const auto guides = two_guides();
    const auto merged = merge_handbook_guides(handbook(), guides);
    EXPECT_EQ(merged.guide_id, "hb-1");
    EXPECT_EQ(merged.source_language, "ja-JP");
    EXPECT_EQ(merged.metadata.subtitle, (model::LocalizedText{{"ja-JP", "総務部"}}));
    EXPECT_EQ(merged.metadata.brand_color, "#0f766e");
    // Each guide gives one section for its chapter, followed by its own items; the 2 stands for
    // those sections.
    ASSERT_EQ(merged.items.size(), 2 + guides[0].items.size() + guides[1].items.size());
    EXPECT_EQ(std::get<model::SectionItem>(merged.items[0].value),
              (model::SectionItem{"hb-sec-1", {{"ja-JP", "第1章: 経費精算の手順"}}}));
    EXPECT_EQ(merged.items[1], guides[0].items[0]);
    // The first chapter fills places 0 to 5, its section and the mixed guide's five items, so the
    // second section stands at 6.
    EXPECT_EQ(std::get<model::SectionItem>(merged.items[6].value).id, "hb-sec-2");
    EXPECT_TRUE(merge_handbook_guides(handbook(), {}).items.empty());
}

// The pictures are rendered ahead across chapter ends; each must still land at its own step,
// framed in its own guide's colour, with the sub-steps' pictures passed over.
TEST(Handbook, HtmlPicturesComeInOrderInTheirGuidesColours) {
    auto guides = two_guides();
    guides[0].metadata.brand_color = "#dc2626";
    guides[1].metadata.brand_color = "#2563eb";
    std::get<model::StepItem>(guides[1].items[1].value).captures = {{.image_file = "images/second.png"}};
    // Holds pointers into guides, so no captures list may grow or be replaced from here to the
    // last comparison.
    std::vector<std::pair<const model::CaptureItem*, std::string_view>> shown;
    exporter::PictureMap pictures;
    std::uint8_t grey = 0;
    const auto picture_of = [&](model::CaptureItem& capture, std::string_view brand, bool is_shown) {
        capture.frame_style = model::FrameStyle{"brand_card"};
        // Each picture is filled with its own value, 20, then 40 and so on, which makes two
        // swapped pictures show up as different data. The value is a single byte and would repeat
        // after wrapping if many more captures were added.
        zv::image::RgbaImage image{40, 30, std::vector<std::uint8_t>(40 * 30 * 4, grey += 20)};
        pictures[capture.image_file] = zv::image::encode_rgba_png(image).value();
        if (is_shown) shown.emplace_back(&capture, brand);
    };
    // Walks the items in the order the page shows them, because the URLs are compared as an
    // ordered list. Sub-step pictures go into the map but not into shown, so one that appeared on
    // the page would break the match.
    for (auto& item : guides[0].items) {
        if (auto* step = std::get_if<model::StepItem>(&item.value)) {
            for (auto& capture : step->captures) picture_of(capture, guides[0].metadata.brand_color, true);
            for (auto& sub_step : step->sub_steps) {
                for (auto& capture : sub_step.captures) picture_of(capture, {}, false);
            }
        } else if (auto* branch = std::get_if<model::BranchItem>(&item.value)) {
            auto& success = std::get<model::StepItem>(branch->cases[0].items[0].value);
            picture_of(success.captures[0], guides[0].metadata.brand_color, true);
        }
    }
    picture_of(std::get<model::StepItem>(guides[1].items[1].value).captures[0], guides[1].metadata.brand_color, true);

    const auto page = render_handbook_html(handbook(), guides, pictures, false, {});
    static const std::regex picture_url("<img src=\"(data:image/png;base64,[^\"]*)\"");
    std::vector<std::string> urls;
    for (std::sregex_iterator it(page.begin(), page.end(), picture_url), end; it != end; ++it) urls.push_back((*it)[1]);
    std::vector<std::string> expected;
    for (const auto& [capture, brand] : shown) {
        // Renders each shown capture again on its own, with its guide's colour; the page must hold
        // exactly the same bytes.
        const auto png = render_step_png(pictures.at(capture->image_file), *capture, brand, {});
        ASSERT_TRUE(png);
        append_png_data_url(expected.emplace_back(), *png);
    }
    // Three captures of the mixed guide's top-level steps, one in a case, and the one added to the
    // second guide. The count keeps the comparison from passing on two empty lists.
    EXPECT_EQ(shown.size(), 5u);
    EXPECT_EQ(urls, expected);
}

class HandbookExport : public test::TempFolderTest {};

TEST_F(HandbookExport, WritesTheFormatsItHasAndOpensInABrowser) {
    // The entry ties the token to this handbook's id until time 100. An export at 100 still
    // succeeds and one at 101 is refused, so the limit itself is included.
    const PrivacyTokenEntry entry{"ptok-hb-1", "hb-1", 100};
    const auto guides = two_guides();
    const auto pictures = pictures_for(fixtures::mixed_guide_image_files());
    // The test does not make the book folder itself, so the export has to cope with a parent
    // folder that may not exist.
    const auto html = (dir_ / "book" / "hb.html").string();
    const auto written =
        export_handbook_document(handbook(), guides, pictures, "html", html, false, "ptok-hb-1", entry, 100);
    ASSERT_TRUE(written) << message(written.error());
    EXPECT_EQ(written->file_size_bytes, std::filesystem::file_size(html));
    const auto [status, dom] = test::dump_dom(html, dir_ / "profile");
    ASSERT_EQ(status, 0) << dom;
    EXPECT_NE(dom.find("<title>社内手順集</title>"), std::string::npos);
    std::size_t pictures_shown = 0;
    for (auto at = dom.find("<img src=\"data:image/png"); at != std::string::npos; at = dom.find("<img src=", at + 1)) {
        ++pictures_shown;
    }
    EXPECT_EQ(pictures_shown, 4u);  // the top-level and case steps' captures, no sub-steps'

    const auto md = (dir_ / "hb.md").string();
    ASSERT_TRUE(export_handbook_document(handbook(), guides, {}, "markdown", md, false, "ptok-hb-1", entry, 100));
    EXPECT_EQ(test::read_text_file(md), render_handbook_markdown(handbook(), guides));
    // Format names are matched by exact case, and the error carries the name as it was given.
    const auto upper = export_handbook_document(handbook(), guides, {}, "HTML", md, false, "ptok-hb-1", entry, 100);
    EXPECT_EQ(upper.error(), ExportError::unsupported_format("HTML"));
    const auto late = export_handbook_document(handbook(), guides, {}, "html", md, false, "ptok-hb-1", entry, 101);
    EXPECT_EQ(late.error().kind, ExportErrorKind::TokenInvalid);
}

}  // namespace
}  // namespace zv::exporter
