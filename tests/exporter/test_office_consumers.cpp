// The office documents opened by an office suite: LibreOffice converts each of them to PDF in one
// run (one start of the suite keeps this quick), and the page counts show what it laid out.

#include <gtest/gtest.h>

#include <sstream>

#include "exporter/ooxml/docx_export.hpp"
#include "exporter/ooxml/pptx_export.hpp"
#include "exporter/ooxml/xlsx_export.hpp"
#include "office_fixture.hpp"
#include "picture_fixture.hpp"
#include "support/mixed_guide.hpp"
#include "support/temp_folder.hpp"

namespace zv::exporter {
namespace {

class OfficeConsumers : public test::TempFolderTest {};

int page_count(const std::filesystem::path& pdf) {
    const auto [status, info] = test::run_tool("pdfinfo '" + pdf.string() + "'");
    const auto at = info.find("Pages:");
    if (status != 0 || at == std::string::npos) return -1;
    return std::stoi(info.substr(at + 6));
}

std::string pdf_text(const std::filesystem::path& pdf) {
    return test::run_tool("pdftotext '" + pdf.string() + "' -").second;
}

// The page of every picture drawn in the PDF (their masks left out).
std::vector<int> image_pages(const std::filesystem::path& pdf) {
    std::istringstream listing(test::run_tool("pdfimages -list '" + pdf.string() + "'").second);
    std::vector<int> pages;
    int page = 0, number = 0;
    std::string type;
    for (std::string line; std::getline(listing, line);) {
        if (std::istringstream(line) >> page >> number >> type && type == "image") pages.push_back(page);
    }
    return pages;
}

TEST_F(OfficeConsumers, LibreOfficeConvertsEachDocumentToPdf) {
    const auto guide = fixtures::make_mixed_guide();
    const auto pictures = pictures_for(fixtures::mixed_guide_image_files());
    ASSERT_TRUE(export_docx(guide, pictures, (dir_ / "document.docx").string(), true, {}));
    ASSERT_TRUE(export_xlsx(guide, pictures, (dir_ / "workbook.xlsx").string(), true, {}));
    ASSERT_TRUE(export_pptx(guide, pictures, (dir_ / "slides.pptx").string(), true, {}));

    const auto [status, output] = test::run_tool(
        "cd '" + dir_.string() + "' && soffice -env:UserInstallation=file://" + (dir_ / "profile").string() +
        " --headless --norestore --convert-to pdf --outdir pdf document.docx workbook.xlsx slides.pptx");
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(page_count(dir_ / "pdf" / "document.pdf"), 1) << output;
    EXPECT_NE(pdf_text(dir_ / "pdf" / "document.pdf").find("□ ステップ 2: 閉じます"), std::string::npos);
    // The sheet is wider than a portrait page: the picture column is printed on a second page.
    EXPECT_EQ(page_count(dir_ / "pdf" / "workbook.pdf"), 2) << output;
    EXPECT_NE(pdf_text(dir_ / "pdf" / "workbook.pdf").find("画面イメージ"), std::string::npos);
    EXPECT_EQ(page_count(dir_ / "pdf" / "slides.pdf"), 3) << output;  // the title slide and two steps
    EXPECT_NE(pdf_text(dir_ / "pdf" / "slides.pdf").find("□ ステップ 2: 閉じます"), std::string::npos);
    EXPECT_EQ(image_pages(dir_ / "pdf" / "document.pdf"), (std::vector<int>{1, 1, 1}));
    EXPECT_FALSE(image_pages(dir_ / "pdf" / "workbook.pdf").empty());
    EXPECT_EQ(image_pages(dir_ / "pdf" / "slides.pdf"), (std::vector<int>{2, 3}));
}

}  // namespace
}  // namespace zv::exporter
