/*
 * Exports a real PDF and lets command line tools judge it: its syntax, page size, pictures, text
 * and rendering. The fixture writes a fresh guide.pdf before each test, and the tests pass its
 * path to the tools and compare their printed output. Most expectations are relative to the page
 * count that pdfinfo reports, because the number of pages depends on the system's fonts.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "exporter/export_runner.hpp"
#include "picture_fixture.hpp"
#include "support/external_tool.hpp"
#include "support/mixed_guide.hpp"
#include "support/temp_folder.hpp"
#include "support/text_lines.hpp"

namespace zv::exporter {
namespace {

using zv::test::lines_of;

// The mixed guide with every block style, drawn with the system's fonts, read by the PDF tools.
class PdfReaders : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        pdf = dir_ / "guide.pdf";
        guide.metadata.subtitle = model::LocalizedText{{"ja-JP", "経理部向け"}};
        guide.qa = model::QaSummary{"保存される", "保存されない", "高", "Windows 11"};
        auto& first = std::get<model::StepItem>(guide.items[1].value);
        first.expected_result = model::LocalizedText{{"ja-JP", "設定画面が開く"}};
        first.notes = {{"tip", {{"ja-JP", "Ctrl+, でも開けます"}}}};
        model::ExportOptions options;
        options.include_checkboxes = true;
        const auto result = run_export(guide, pictures, "pdf", pdf.string(), options, "t",
                                       PrivacyTokenEntry{"t", guide.guide_id, 0}, 0);
        // A fatal failure in SetUp keeps the test body from running, so no tool is given a PDF
        // whose export failed.
        ASSERT_TRUE(result) << message(result.error());
        ASSERT_EQ(result->file_size_bytes, std::filesystem::file_size(pdf));
    }

    // The text in after follows the file name, where pdftotext expects its output; " -" there
    // means standard output.
    std::string tool(const std::string& command, const std::string& after = "") {
        const auto [status, output] = test::run_tool(command + " '" + pdf.string() + "'" + after);
        EXPECT_EQ(status, 0) << command << ": " << output;
        return output;
    }

    std::size_t page_count() {
        std::smatch pages;
        // Kept in a variable because the match results point into this string.
        const auto info = tool("pdfinfo");
        EXPECT_TRUE(std::regex_search(info, pages, std::regex("Pages: +([0-9]+)"))) << info;
        return pages.empty() ? 0 : std::stoul(pages[1]);
    }

    model::GuideDocument guide = fixtures::make_mixed_guide();
    PictureMap pictures = pictures_for(fixtures::mixed_guide_image_files());
    std::filesystem::path pdf;  // in the test's folder, known once it is made
};

TEST_F(PdfReaders, StructureAndPages) {
    EXPECT_NE(tool("qpdf --check").find("No syntax or stream encoding errors found"), std::string::npos);
    const auto info = tool("pdfinfo");
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +595 x 842 pts \\(A4\\)"))) << info;
    // Every step picture fills the width of the page (386 points high): no two share a page.
    EXPECT_GE(page_count(), fixtures::mixed_guide_image_files().size());
}

TEST_F(PdfReaders, PicturesAreJpegImagesAndTheOnlyTextIsThePageLabels) {
    const std::size_t pages = page_count();
    // page num type width height color comp bpc enc ...
    const auto listed = lines_of(tool("pdfimages -list"));
    ASSERT_GT(listed.size(), 2u);
    std::size_t step_pictures = 0;
    std::set<std::string> pages_with_pictures;
    static const std::regex row(" *([0-9]+) +[0-9]+ +image +([0-9]+) +([0-9]+) +rgb +3 +8 +jpeg .*");
    // The first two lines are the table's heading and its rule.
    for (std::size_t i = 2; i < listed.size(); ++i) {
        std::smatch fields;
        ASSERT_TRUE(std::regex_match(listed[i], fields, row)) << listed[i];
        pages_with_pictures.insert(fields[1]);
        if (fields[2] == "64" && fields[3] == "48") {
            ++step_pictures;
        } else {
            EXPECT_EQ(fields[2], "1030") << listed[i];  // a text block
        }
    }
    EXPECT_EQ(step_pictures, fixtures::mixed_guide_image_files().size());
    // Sentences are drawn as pictures too, so each page must appear in the list at least once.
    EXPECT_EQ(pages_with_pictures.size(), pages);

    std::vector<std::string> labels;
    // Without -nopgbrk a form feed after each page would get into the labels.
    for (const auto& line : lines_of(tool("pdftotext -q -raw -nopgbrk", " -"))) labels.push_back(line);
    std::vector<std::string> expected;
    for (std::size_t i = 1; i <= pages; ++i) expected.push_back(std::to_string(i) + " / " + std::to_string(pages));
    EXPECT_EQ(labels, expected);
}

TEST_F(PdfReaders, EveryPageRenders) {
    const std::size_t pages = page_count();
    // At 24 dots per inch a page is only about 198 by 281 pixels, which keeps this quick. The tool
    // writes one file per page, counted below by extension.
    const auto [status, output] =
        test::run_tool("pdftoppm -r 24 -png '" + pdf.string() + "' '" + (dir_ / "page").string() + "'");
    ASSERT_EQ(status, 0) << output;
    std::size_t rendered = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        if (entry.path().extension() == ".png" && entry.file_size() > 0) ++rendered;
    }
    EXPECT_EQ(rendered, pages);
}

}  // namespace
}  // namespace zv::exporter
