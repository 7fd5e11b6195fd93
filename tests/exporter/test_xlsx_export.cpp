/*
 * Exports guides to workbooks and compares what openpyxl reads back, line by line, with the
 * expected text. The guide, pictures and render settings are inherited state: a test changes them
 * and then writes, so the order of changes and writes decides what each workbook holds. Several
 * workbooks can go through one Python run, whose output is then split at the sheets lines. The
 * last tests cover saves that fail, temporary pictures and text too long for a cell.
 */
#include <gtest/gtest.h>

#include <regex>

#include "exporter/ooxml/xlsx_export.hpp"
#include "office_fixture.hpp"
#include "support/scoped_variables.hpp"

namespace zv::exporter {
namespace {

// Per workbook: the sheet names, each row's cells (row numbers from 0), the column widths, the row
// heights set, and each picture with its anchor cell and its own size.
constexpr std::string_view kReadXlsx = R"(import sys, openpyxl
for path in sys.argv[1:]:
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    print('sheets', ','.join(wb.sheetnames))
    for row in ws.iter_rows():
        print('row %d: %s' % (row[0].row - 1, '|'.join('' if c.value is None else str(c.value) for c in row)))
    for letter, dim in sorted(ws.column_dimensions.items()):
        print('width %s %g' % (letter, dim.width))
    for r, dim in sorted(ws.row_dimensions.items()):
        if dim.ht is not None:
            print('height %d %g' % (r - 1, dim.ht))
    for img in ws._images:
        print('picture at %d,%d %dx%d' % (img.anchor._from.row, img.anchor._from.col, img.width, img.height))
    def look(cell):
        c = ws[cell]
        fill = c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else '-'
        return '%s:%s%s%g %s' % (cell, 'B' if c.font.b else '', 'W' if c.alignment.wrap_text else '', c.font.sz, fill)
    print('formats', ' '.join(look(cell) for cell in ('A1', 'A2', 'B4', 'C5', 'C6', 'C7', 'C8')))
)";

// Adds a reader that passes the files to the script in one run and returns its output as lines,
// with the workbooks following one another in the order given.
class XlsxExport : public OfficeExportTest {
protected:
    std::vector<std::string> read(const std::vector<std::filesystem::path>& files) {
        const auto [status, output] = run_python(dir_, kReadXlsx, files);
        // EXPECT, because ASSERT cannot be used in a function that returns a value. After a failed
        // run the caller still compares whatever was printed.
        EXPECT_EQ(status, 0) << output;
        return lines_of(output);
    }
};

// The rows count from 0 but the formats use sheet names from 1, so row 5 is C6 there. In a format,
// B means bold, W wrapped, then come the font size and the solid fill or a dash: A1:B14 - is bold
// 14 without a fill. The branch takes one row and the steps inside it none, so the closing step is
// number 2.
TEST_F(XlsxExport, MixedGuideWithCheckBoxesReadByOpenpyxl) {
    const auto path = export_with_checkboxes("xlsx");
    EXPECT_EQ(read({path}), (std::vector<std::string>{
                                "sheets 操作手順書",
                                "row 0: 経費精算の手順|||",
                                "row 1: 作成者: 山田 / 更新日: 2026/03/02 00:00|||",
                                "row 2: |||",
                                "row 3: 確認|No.|操作説明|画面イメージ",
                                "row 4: ||準備|",
                                "row 5: □|1|設定を開きます|",
                                "row 6: ||[warning] 保存を忘れずに|",
                                "row 7: ||条件分岐: 結果による分岐|",
                                "row 8: □|2|閉じます|",
                                "width A 8.71094",
                                "width B 8.71094",
                                "width C 46.7109",
                                "width D 64.7109",
                                "height 5 40",
                                "height 8 40",
                                "picture at 5,3 64x48",
                                "picture at 8,3 64x48",
                                "formats A1:B14 - A2:11 - B4:B11 FFE2E8F0 C5:B11 FFDBEAFE C6:W11 - C7:W11 - "
                                "C8:B11 FFDBEAFE",
                            }));
    EXPECT_EQ(xml_part_problems(path, dir_ / "parts"), "");
}

TEST_F(XlsxExport, RowsFollowItemsLanguageAndCaptionSettings) {
    // With the branch gone and the check box column off, the rows have three cells instead of
    // four.
    guide.items.erase(guide.items.begin() + 3);  // section, step, callout, step
    const auto plain = write(export_xlsx, "plain.xlsx");
    // The setting is read when the workbook is written, so it has to be set before this write and
    // reset before the next one.
    render.sentences_off = true;
    const auto captions_off = write(export_xlsx, "captions-off.xlsx");
    render.sentences_off = false;
    // With English as the source, the sentences come out empty, while the title still falls back
    // to its remaining Japanese text.
    guide.source_language = "en-US";
    guide.metadata.title.erase("en-US");
    const auto other_language = write(export_xlsx, "en.xlsx");
    guide.items.clear();
    const auto empty = write(export_xlsx, "empty.xlsx");

    const auto lines = read({plain, captions_off, other_language, empty});
    // Picks the rows of one workbook, counted from 0. Each sheets line raises seen, so rows_of(1)
    // collects while seen is 2, between the second and the third sheets line.
    const auto rows_of = [&](std::size_t workbook) {
        std::vector<std::string> rows;
        std::size_t seen = 0;
        for (const auto& line : lines) {
            if (line.starts_with("sheets")) ++seen;
            if (seen == workbook + 1 && line.starts_with("row ")) rows.push_back(line);
        }
        return rows;
    };
    EXPECT_EQ(rows_of(0), (std::vector<std::string>{
                              "row 0: 経費精算の手順||", "row 1: 作成者: 山田 / 更新日: 2026/03/02 00:00||",
                              "row 2: ||", "row 3: No.|操作説明|画面イメージ", "row 4: |準備|",
                              "row 5: 1|設定を開きます|", "row 6: |[warning] 保存を忘れずに|", "row 7: 2|閉じます|"}));
    const auto without_sentences = rows_of(1);
    // Guards the indexing below. Turning the sentences off empties their cells but keeps the rows
    // and the step numbers.
    ASSERT_EQ(without_sentences.size(), 8u);
    EXPECT_EQ(without_sentences[5], "row 5: 1||");
    EXPECT_EQ(without_sentences[7], "row 7: 2||");
    const auto in_english = rows_of(2);
    ASSERT_EQ(in_english.size(), 8u);
    EXPECT_EQ(in_english[0], "row 0: 経費精算の手順||");
    EXPECT_EQ(std::vector<std::string>(in_english.begin() + 4, in_english.end()),
              (std::vector<std::string>{"row 4: ||", "row 5: 1||", "row 6: |[warning] |", "row 7: 2||"}));
    EXPECT_EQ(rows_of(3),
              (std::vector<std::string>{"row 0: 経費精算の手順||", "row 1: 作成者: 山田 / 更新日: 2026/03/02 00:00||",
                                        "row 2: ||", "row 3: No.|操作説明|画面イメージ"}));
}

TEST_F(XlsxExport, OnlyTheFirstPictureOfAStepShrinksIntoItsRow) {
    // One name serves as id and as file, and the file name is the key looked up in pictures.
    const auto capture = [](const char* name, std::uint32_t width, std::uint32_t height) {
        return model::CaptureItem{.id = name, .image_file = name, .width = width, .height = height};
    };
    // The steps fill rows 4, 5 and 6. The third step's first picture has no bytes in the map, and
    // its second one is not taken instead, so row 6 gets neither a picture nor a height.
    guide.items = {
        model::GuideItem{model::StepItem{
            .captures = {capture("wide", 1920, 1080), capture("small", 64, 48), capture("small", 64, 48)}}},
        model::GuideItem{model::StepItem{.captures = {capture("flat", 300, 40)}}},
        model::GuideItem{model::StepItem{.captures = {capture("missing", 64, 48), capture("small", 64, 48)}}}};
    pictures = {{"wide", png_of_size(1920, 1080)}, {"small", png_of_size(64, 48)}, {"flat", png_of_size(300, 40)}};
    const auto path = write(export_xlsx, "pictures.xlsx");
    const auto lines = read({path});
    // Takes the four lines before the closing formats line. A height or picture for row 6 would
    // shift this window and fail the comparison.
    const std::vector<std::string> heights_and_pictures(lines.end() - 5, lines.end() - 1);
    EXPECT_EQ(heights_and_pictures, (std::vector<std::string>{"height 4 184.275", "height 5 40",
                                                              "picture at 4,2 1920x1080", "picture at 5,2 300x40"}));
    // The drawing's extents: 1920 × 1080 at 0.21875, and 300 × 40 unscaled, in EMU.
    const auto drawing = zip_entry_text(path, "xl/drawings/drawing1.xml");
    // Read from the drawing itself, because the script prints a picture's own size and not the
    // size it is shown at.
    static const std::regex extent("<a:ext cx=\"(\\d+)\" cy=\"(\\d+)\"/>");
    std::vector<std::string> extents;
    for (std::sregex_iterator e(drawing.begin(), drawing.end(), extent), end; e != end; ++e) {
        extents.push_back(std::string((*e)[1]) + "x" + std::string((*e)[2]));
    }
    // A pixel is 9525 EMU. 1920 × 0.21875 is 420 pixels, or 4000500, and 1080 × 0.21875 is 236.25
    // pixels, or 2250281 with the fraction dropped. That height is 177.1875 points, just under the
    // row's 184.275. The flat picture is only 30 points high, yet its row is 40.
    EXPECT_EQ(extents, (std::vector<std::string>{"4000500x2250281", "2857500x381000"}));
}

// The path names the test's own folder, which cannot be opened as a file for writing. The writer's
// text is passed on unchanged inside the export error.
TEST_F(XlsxExport, AWorkbookThatCannotBeSavedFailsWithTheWriterText) {
    const auto size = export_xlsx(guide, pictures, dir_.string(), false, {});
    ASSERT_FALSE(size);
    EXPECT_EQ(size.error(),
              ExportError::output_failed("Error creating output xlsx file. Usually a permissions error."));
}

// The pictures wait among the system's temporary files, never beside the user's output.
TEST_F(XlsxExport, ThePicturesWaitingForTheSaveAreRemovedWhetherItSucceedsOrFails) {
    std::filesystem::create_directory(dir_ / "temp");
    // Points the temporary files at a folder the test can inspect. It has to be set before the
    // first export and stay in force through the second.
    const test::ScopedVariables temp({{"TMPDIR", (dir_ / "temp").c_str()}});
    ASSERT_TRUE(export_xlsx(guide, pictures, (dir_ / "guide.xlsx").string(), false, {}));
    std::filesystem::create_directory(dir_ / "folder");
    EXPECT_FALSE(export_xlsx(guide, pictures, (dir_ / "folder").string(), false, {}));  // cannot be saved there
    // Lists the names beside the output, so a picture left there would show. The temp folder is
    // checked once, after both the successful and the failed save.
    EXPECT_EQ(test::names_in(dir_), (std::vector<std::string>{"folder", "guide.xlsx", "temp"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "temp"));
}

TEST_F(XlsxExport, OnlyTheTitleAndAuthorLinesFailTheExportWhenTheWorkbookRefusesThem) {
    const std::string too_long(40000, 'x');  // longer than a cell can hold
    std::get<model::StepItem>(guide.items[1].value).text["ja-JP"].instruction = too_long;
    const auto path = write(export_xlsx, "long-sentence.xlsx");
    EXPECT_EQ(read({path})[6], "row 5: 1||");

    // The plus turns each lambda into a plain function pointer. Without it the two would have
    // different types and could not share one braced list.
    for (const auto change : {+[](model::GuideDocument& g) { g.metadata.title["ja-JP"] = std::string(40000, 'x'); },
                              +[](model::GuideDocument& g) { g.metadata.author = std::string(40000, 'x'); }}) {
        // A fresh guide for each round removes the long sentence and the previous change, so the
        // failure comes from this change alone.
        guide = fixtures::make_mixed_guide();
        change(guide);
        const auto refused = dir_ / "refused.xlsx";
        const auto size = export_xlsx(guide, pictures, refused.string(), false, {});
        ASSERT_FALSE(size);
        EXPECT_EQ(size.error(), ExportError::output_failed("String exceeds Excel's limit of 32,767 characters."));
        EXPECT_FALSE(std::filesystem::exists(refused));
    }
}

}  // namespace
}  // namespace zv::exporter
