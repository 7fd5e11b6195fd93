/*
 * Exports a guide without items to PDF and reads the file back, comparing page tree, content
 * stream, picture objects and trailer as text. The fake text drawing gives blocks of predictable
 * size, which is what makes exact coordinates possible. An export into a folder that does not
 * exist checks the error's kind and message.
 */
#include <gtest/gtest.h>

#include "exporter/export_runner.hpp"
#include "exporter/pdf/pdf.hpp"
#include "support/external_tool.hpp"
#include "support/fake_text_drawing.hpp"
#include "support/temp_folder.hpp"

namespace zv::exporter {
namespace {

// The text between "N 0 obj\n" and the next "endobj" of object N.
std::string object_text(const std::string& file, int number) {
    // The leading newline keeps a search for object 2 from matching inside "12 0 obj".
    const auto head = "\n" + std::to_string(number) + " 0 obj\n";
    const auto start = file.find(head);
    if (start == std::string::npos) return {};
    const auto end = file.find("endobj", start);
    return file.substr(start + head.size(), end - start - head.size());
}

class PdfExportTest : public test::TempFolderTest {
protected:
    test::FakeTextDrawing drawing;
    RenderContext render{.text_drawing = &drawing};
    model::GuideDocument guide;
};

TEST_F(PdfExportTest, AnEmptyGuideIsOnePageWithTitleAndMetaLine) {
    const auto output = dir_ / "guide.pdf";
    const auto size = export_pdf(guide, {}, output, false, false, render);
    ASSERT_TRUE(size) << message(size.error());
    const auto file = test::read_text_file(output);
    EXPECT_EQ(*size, file.size());
    EXPECT_EQ(object_text(file, 2), "<< /Type /Pages /Kids [4 0 R] /Count 1 >>\n");
    // Two pixels make one point, so 1030 by 52 pixels are drawn 515 by 26. The first block's top
    // edge is at 774 + 26 = 800; the second's is at 752.5 + 17.5 = 770, 4 points below the first
    // block's lower edge.
    EXPECT_EQ(object_text(file, 5),
              "<< /Length 126 >>\nstream\n"
              "q 515.00 0 0 26.00 40.00 774.00 cm /Im0 Do Q\n"  // "操作手順書": 36 + 16 pixels
              "q 515.00 0 0 17.50 40.00 752.50 cm /Im1 Do Q\n"  // the meta line: 19 + 16 pixels
              "BT /F1 9 Tf 285 20 Td (1 / 1) Tj ET\n\nendstream\n");
    EXPECT_TRUE(object_text(file, 6).starts_with("<< /Type /XObject /Subtype /Image /Width 1030 /Height 52 "));
    EXPECT_TRUE(object_text(file, 7).starts_with("<< /Type /XObject /Subtype /Image /Width 1030 /Height 35 "));
    // Object 7 is the last one; the trailer's size is 8 because it also counts the reserved object
    // 0.
    EXPECT_EQ(object_text(file, 8), "");
    EXPECT_NE(file.find("trailer\n<< /Size 8 /Root 1 0 R >>"), std::string::npos);
    // Only the finished file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(PdfExportTest, AFolderThatDoesNotExistFailsTheOutput) {
    const auto failed = export_pdf(guide, {}, dir_ / "missing" / "guide.pdf", false, false, render);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, ExportErrorKind::OutputFailed);
    EXPECT_EQ(message(failed.error()), "ファイルの出力に失敗しました: No such file or directory");
}

}  // namespace
}  // namespace zv::exporter
