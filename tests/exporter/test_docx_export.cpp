/*
 * Checks the Word export in two ways: python-docx opens one document as an independent reader, and
 * the helpers here pick paragraphs and picture sizes straight out of the document XML. The guide,
 * pictures and render settings are shared state that a test changes before it writes a file. The
 * last test sends the same guide through the handbook export twice to see chapters and step
 * numbers run on.
 */
#include <gtest/gtest.h>

#include <regex>

#include "exporter/handbook.hpp"
#include "exporter/ooxml/docx_export.hpp"
#include "office_fixture.hpp"

namespace zv::exporter {
namespace {

// Per paragraph: its text, "B" for bold and "C" for complex-script bold, and the size and the
// complex-script size in half-points ("-" when not set); then the extent of every inline picture.
constexpr std::string_view kReadDocx = R"(import sys, docx
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
def val(rpr, tag):
    e = None if rpr is None else rpr.find(qn(tag))
    return '-' if e is None else e.get(qn('w:val'))
for p in d.paragraphs:
    r = p.runs[0]
    rpr = r._r.rPr
    bold = ('B' if r.bold else '') + ('C' if rpr is not None and rpr.find(qn('w:bCs')) is not None else '')
    print('%s|%s|%s/%s' % (p.text, bold, val(rpr, 'w:sz'), val(rpr, 'w:szCs')))
for s in d.inline_shapes:
    print('picture %d x %d' % (s.width, s.height))
)";

// The text of each paragraph of the document part, in order.
std::vector<std::string> paragraph_texts(const std::filesystem::path& docx) {
    // Matches the markup literally: a paragraph tag with attributes or a text element without
    // xml:space would be passed over. Entities stay as they are in the file, which is why expected
    // texts contain &amp; and &lt;.
    const auto xml = zip_entry_text(docx, "word/document.xml");
    static const std::regex paragraph("<w:p>(.*?)</w:p>"), text("<w:t xml:space=\"preserve\">([^<]*)</w:t>");
    std::vector<std::string> texts;
    for (std::sregex_iterator p(xml.begin(), xml.end(), paragraph), end; p != end; ++p) {
        // A named copy, because the inner iterator refers to this string for the whole loop.
        const std::string inner = (*p)[1];
        std::string joined;
        for (std::sregex_iterator t(inner.begin(), inner.end(), text); t != end; ++t) joined += (*t)[1];
        texts.push_back(joined);
    }
    return texts;
}

std::vector<std::string> picture_extents(const std::filesystem::path& docx) {
    const auto xml = zip_entry_text(docx, "word/document.xml");
    // Extents are in EMU, 9525 to a pixel at 96 dpi: a picture 64 pixels wide gives 609600.
    static const std::regex extent("<wp:extent cx=\"(\\d+)\" cy=\"(\\d+)\"/>");
    std::vector<std::string> extents;
    for (std::sregex_iterator e(xml.begin(), xml.end(), extent), end; e != end; ++e) {
        extents.push_back(std::string((*e)[1]) + "x" + std::string((*e)[2]));
    }
    return extents;
}

using DocxExport = OfficeExportTest;

TEST_F(DocxExport, MixedGuideReadByPythonDocx) {
    const auto path = export_with_checkboxes("docx");
    const auto [status, output] = run_python(dir_, kReadDocx, {path});
    ASSERT_EQ(status, 0) << output;
    // Sizes are in half-points, so 36 is 18 pt. The paragraphs without text are the ones that hold
    // the pictures, three of each.
    EXPECT_EQ(lines_of(output), (std::vector<std::string>{
                                    "経費精算の手順|BC|36/36",
                                    "準備|BC|28/28",
                                    "□ ステップ 1: 設定を開きます|BC|-/-",
                                    "||-/-",
                                    "||-/-",
                                    "[warning] 保存を忘れずに||-/-",
                                    "条件分岐: 結果による分岐|BC|-/-",
                                    "□ ステップ 2: 閉じます|BC|-/-",
                                    "||-/-",
                                    "picture 609600 x 457200",
                                    "picture 609600 x 457200",
                                    "picture 609600 x 457200",
                                }));
    EXPECT_EQ(zip_entry_names(path),
              (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                                        "word/_rels/document.xml.rels", "word/media/image1.png",
                                        "word/media/image2.png", "word/media/image3.png"}));
    EXPECT_EQ(xml_part_problems(path, dir_ / "parts"), "");
}

TEST_F(DocxExport, HeadingsAndTextsFollowLanguageAndCaptionSettings) {
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas convert to only as long as they capture
        // nothing.
        void (*change)(model::GuideDocument&);
        bool sentences_off;
        std::vector<std::string> paragraphs;
    };
    const std::vector<Case> cases = {
        {"standard caption off",
         [](model::GuideDocument&) {},
         true,
         {"経費精算の手順", "準備", "ステップ 1", "", "", "[warning] 保存を忘れずに", "条件分岐: 結果による分岐",
          "ステップ 2", ""}},
        {"no texts in the source language",
         [](model::GuideDocument& g) {
             // With no text in the source language the title falls back to another language, while
             // steps, sections, notes and branches keep their fixed wording and leave the text
             // empty.
             g.source_language = "en-US";
             g.metadata.title.erase("en-US");
         },
         false,
         {"経費精算の手順", "", "ステップ 1", "", "", "[warning] ", "条件分岐: ", "ステップ 2", ""}},
        {"no items", [](model::GuideDocument& g) { g.items.clear(); }, false, {"経費精算の手順"}},
        {"untitled, sentence with line feed and control character",
         [](model::GuideDocument& g) {
             // The line feed and the control character are dropped without a space in their place;
             // XML 1.0 does not allow the latter at all.
             g.metadata.title.clear();
             g.items = {
                 model::GuideItem{model::StepItem{.text = {{"ja-JP", {.instruction = "一行目\n二行目\x01 & <終>"}}}}}};
         },
         false,
         {"操作手順書", "ステップ 1: 一行目二行目 &amp; &lt;終&gt;"}},
    };
    for (const auto& c : cases) {
        // The guide is built anew for each case, since the change before it altered or emptied it.
        guide = fixtures::make_mixed_guide();
        c.change(guide);
        render.sentences_off = c.sentences_off;
        const auto path = write(export_docx, "guide.docx");
        EXPECT_EQ(paragraph_texts(path), c.paragraphs) << c.name;
        EXPECT_EQ(xml_part_problems(path, dir_ / "parts"), "") << c.name;
    }
}

TEST_F(DocxExport, PicturesShrinkToFiveHundredFortyPixelsAndNeverGrow) {
    guide.items = {model::GuideItem{model::StepItem{
        .captures = {model::CaptureItem{.id = "wide", .image_file = "wide.png", .width = 1920, .height = 1080},
                     model::CaptureItem{.id = "small", .image_file = "small.png", .width = 400, .height = 300}}}}};
    pictures = {{"wide.png", png_of_size(1920, 1080)}, {"small.png", png_of_size(400, 300)}};
    // 540 × 9525 = 5143500. The height becomes 1080 × 540 / 1920 = 303.75 pixels, or 2893218.75
    // EMU, cut to a whole number. The picture of 400 pixels is below the limit and keeps its size.
    EXPECT_EQ(picture_extents(write(export_docx, "guide.docx")),
              (std::vector<std::string>{"5143500x2893218", "3810000x2857500"}));
}

TEST_F(DocxExport, MissingOrBrokenPicturesAreLeftOutQuietly) {
    // Three bytes that are no picture, and below a picture missing from the map: both are skipped
    // without failing the export.
    pictures["images/cap-1a.png"] = {1, 2, 3};
    pictures.erase("images/cap-last.png");
    const auto path = write(export_docx, "guide.docx");
    EXPECT_EQ(picture_extents(path).size(), 1u);
    // Media parts are numbered by the pictures actually written, so the only one left is image1
    // wherever it stands in the guide.
    EXPECT_EQ(zip_entry_names(path).back(), "word/media/image1.png");
}

TEST_F(DocxExport, AnOutputThatCannotBeCreatedFailsWithTheSystemText) {
    // The output path is the folder itself, which cannot be opened as a file.
    const auto size = export_docx(guide, pictures, dir_.string(), false, {});
    ASSERT_FALSE(size);
    EXPECT_EQ(size.error(), ExportError::output_failed("Is a directory"));
}

TEST_F(DocxExport, HandbookDocumentIsTheMergedGuide) {
    const model::HandbookDocument handbook{.handbook_id = "hb-1",
                                           .title = "社内手順集",
                                           .description = "",
                                           .author = "",
                                           .brand_color = "",
                                           .guide_ids = {},
                                           .created_at = "",
                                           .updated_at = ""};
    const auto path = (dir_ / "book" / "hb.docx").string();
    // The token entry carries the same token and handbook id as the call.
    const auto result = export_handbook_document(handbook, {guide, guide}, pictures, "docx", path, true, "t",
                                                 PrivacyTokenEntry{"t", "hb-1", 0}, 0);
    ASSERT_TRUE(result) << message(result.error());
    EXPECT_EQ(result->output_path, path);
    EXPECT_EQ(result->file_size_bytes, std::filesystem::file_size(path));
    const auto paragraphs = paragraph_texts(path);
    // One handbook title and nine paragraphs for each of the two chapters, whose headings take the
    // place of the guide title.
    ASSERT_EQ(paragraphs.size(), 19u);
    EXPECT_EQ(paragraphs[0], "社内手順集");
    EXPECT_EQ(paragraphs[1], "第1章: 経費精算の手順");
    EXPECT_EQ(paragraphs[10], "第2章: 経費精算の手順");
    EXPECT_EQ(paragraphs[17], "□ ステップ 4: 閉じます");  // numbering runs on through the chapters
}

}  // namespace
}  // namespace zv::exporter
