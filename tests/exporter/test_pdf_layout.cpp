/*
 * Checks how picture blocks are laid out on PDF pages and how those pages become a file. The
 * fixture keeps one layout over a spool in the test folder: blocks are added in reading order, the
 * pages are finished, and only then is the file written and compared byte for byte. Other tests
 * read the cursor and placements directly, copy pictures out of a spool without a layout, or check
 * number formatting.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "exporter/pdf/pdf_file.hpp"
#include "exporter/pdf/pdf_layout.hpp"
#include "support/external_tool.hpp"
#include "support/temp_folder.hpp"
#include "util/file_descriptor.hpp"
#include "util/text_bytes.hpp"

namespace zv::exporter {
namespace {

class PdfLayoutTest : public test::TempFolderTest {
protected:
    // Made on first use because the spool needs dir_, which is not known when members are
    // constructed. Later calls return the same layout, so blocks add up within a test.
    PdfLayout& layout() {
        if (!layout_) layout_.emplace(OutputSpool::create(dir_).value());
        return *layout_;
    }
    void add(std::string_view jpeg, std::uint32_t w, std::uint32_t h, double draw_w, double draw_h, double after) {
        ASSERT_TRUE(add_pdf_block(layout(), util::text_bytes(jpeg), w, h, draw_w, draw_h, after));
    }
    std::string written() {
        // Has to come before writing: a label such as "1 / 2" needs the page total, known only
        // after the last block.
        finish_pdf_pages(layout());
        const auto size = write_pdf_file(layout(), dir_ / "out.pdf");
        EXPECT_TRUE(size);
        const auto text = test::read_text_file(dir_ / "out.pdf");
        EXPECT_EQ(size.value_or(0), text.size());
        return text;
    }

    std::optional<PdfLayout> layout_;
};

TEST_F(PdfLayoutTest, ADocumentWithoutBlocksIsOnePageWithAnEmptyPictureDictionary) {
    // Cross-reference offsets count bytes from the start of the file: the two header lines take 9
    // + 6 = 15, so object 1 starts at 15. Length 36 covers the label line with its own line feed,
    // but not the extra one before endstream.
    EXPECT_EQ(written(),
              "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type "
              "/Pages /Kids [4 0 R] /Count 1 >>\nendobj\n3 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
              ">>\nendobj\n4 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 "
              "0 R >> /XObject <<  >> >> /Contents 5 0 R >>\nendobj\n5 0 obj\n<< /Length 36 >>\nstream\nBT /F1 9 Tf "
              "285 20 Td (1 / 1) Tj ET\n\nendstream\nendobj\nxref\n0 6\n0000000000 65535 f \n0000000015 00000 n "
              "\n0000000064 00000 n \n0000000121 00000 n \n0000000191 00000 n \n0000000333 00000 n \ntrailer\n<< /Size "
              "6 /Root 1 0 R >>\nstartxref\n419\n%%EOF\n");
}

TEST_F(PdfLayoutTest, PagesPicturesCrossReferenceAndTrailerByteForByte) {
    // The cursor runs down from 42 and may reach 800, while PDF positions count up from the lower
    // edge: 842 - 42 - 100 = 700. With 4 points after it, the second block starts at 146, ends at
    // 446.25 and has its bottom at 395.75.
    add("AB", 10, 20, 515, 100, 4);
    add("CDE", 30, 40, 200, 300.25, 0);
    add("F", 7, 9, 515, 500, 6);  // 353.75 points left: a new page
    // Objects 1 to 3 are shared. Each page then takes a number for itself, one for its contents
    // and one per picture: 4, 5, 6, 7, then 8, 9, 10. Picture names start again at /Im0 on the
    // second page.
    EXPECT_EQ(written(),
              "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type "
              "/Pages /Kids [4 0 R 8 0 R] /Count 2 >>\nendobj\n3 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont "
              "/Helvetica >>\nendobj\n4 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << "
              "/Font << /F1 3 0 R >> /XObject << /Im0 6 0 R /Im1 7 0 R >> >> /Contents 5 0 R >>\nendobj\n5 0 "
              "obj\n<< /Length 128 >>\nstream\nq 515.00 0 0 100.00 40.00 700.00 cm /Im0 Do Q\nq 200.00 0 0 300.25 "
              "40.00 395.75 cm /Im1 Do Q\nBT /F1 9 Tf 285 20 Td (1 / 2) Tj ET\n\nendstream\nendobj\n6 0 obj\n<< "
              "/Type /XObject /Subtype /Image /Width 10 /Height 20 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter "
              "/DCTDecode /Length 2 >>\nstream\nAB\nendstream\nendobj\n7 0 obj\n<< /Type /XObject /Subtype /Image "
              "/Width 30 /Height 40 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length 3 "
              ">>\nstream\nCDE\nendstream\nendobj\n8 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
              "/Resources << /Font << /F1 3 0 R >> /XObject << /Im0 10 0 R >> >> /Contents 9 0 R >>\nendobj\n9 0 "
              "obj\n<< /Length 82 >>\nstream\nq 515.00 0 0 500.00 40.00 300.00 cm /Im0 Do Q\nBT /F1 9 Tf 285 20 Td "
              "(2 / 2) Tj ET\n\nendstream\nendobj\n10 0 obj\n<< /Type /XObject /Subtype /Image /Width 7 /Height 9 "
              "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length 1 "
              ">>\nstream\nF\nendstream\nendobj\nxref\n0 11\n0000000000 65535 f \n0000000015 00000 n \n0000000064 "
              "00000 n \n0000000127 00000 n \n0000000197 00000 n \n0000000360 00000 n \n0000000539 00000 n "
              "\n0000000704 00000 n \n0000000870 00000 n \n0000001023 00000 n \n0000001155 00000 n \ntrailer\n<< "
              "/Size 11 /Root 1 0 R >>\nstartxref\n1318\n%%EOF\n");
}

TEST_F(PdfLayoutTest, TallBlocksRunPastTheLowerLimitOnlyOnAnEmptyPage) {
    add("a", 1, 1, 515, 900, 6);  // taller than a whole page: placed all the same, below the bottom edge
    add("b", 1, 1, 515, 10, 6);   // the page is full: a new one
    // The cursor is at 42 + 10 + 6 = 58, and 58 + 742 = 800 just fits. One more point would reach
    // 801, so the next block opens page three.
    add("c", 1, 1, 515, 742, 0);  // exactly the 742 points left
    add("d", 1, 1, 515, 1, 0);
    finish_pdf_pages(layout());
    const auto& pages = layout().pages;
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_DOUBLE_EQ(pages[0].placements[0].bottom, -100);
    ASSERT_EQ(pages[1].placements.size(), 2u);
    EXPECT_DOUBLE_EQ(pages[1].placements[0].bottom, 790);
    EXPECT_DOUBLE_EQ(pages[1].placements[1].bottom, 42);
    EXPECT_DOUBLE_EQ(pages[2].placements[0].bottom, 799);
    EXPECT_EQ(pages[0].page_label, "1 / 3");
    EXPECT_EQ(pages[2].page_label, "3 / 3");
}

TEST_F(PdfLayoutTest, HeadingsKeepRoomBelowThemExceptOnAnEmptyPage) {
    keep_room_for(layout(), 120);  // empty page: stays
    add("a", 1, 1, 515, 640, 0);   // cursor 682: 118 points left
    keep_room_for(layout(), 60);
    EXPECT_TRUE(layout().pages.empty());
    // 120 is more than the 118 left, so the page moves from current into pages and the cursor
    // returns to 42; the 60 above fitted and changed nothing.
    keep_room_for(layout(), 120);
    ASSERT_EQ(layout().pages.size(), 1u);
    EXPECT_TRUE(layout().current.empty());
    EXPECT_DOUBLE_EQ(layout().cursor, 42);
}

// The finished file takes each picture from the spool, inside the kernel where it can; where it
// cannot (a pipe, say) the bytes go through a buffer instead.
TEST_F(PdfLayoutTest, SpooledPicturesCopyIntoFilesAndIntoWhatTheKernelCannotCopyInto) {
    auto spool = OutputSpool::create(dir_).value();
    std::string large(3'000'000, '\0');
    // The term i / 4096 shifts the pattern by one in each 4096-byte stretch, so neighbouring
    // stretches differ and a skipped or repeated one shows.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 4096);
    const auto small = spool.add(util::text_bytes("first picture")).value();
    const auto big = spool.add(util::text_bytes(large)).value();

    util::FileDescriptor file(::open((dir_ / "copy").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_GE(file.get(), 0);
    // Copied in the opposite order to adding, so each copy must start at its own picture's place
    // in the spool.
    ASSERT_TRUE(spool.copy_to(big, file.get()));
    ASSERT_TRUE(spool.copy_to(small, file.get()));
    file.close();
    EXPECT_TRUE(test::read_text_file(dir_ / "copy") == large + "first picture");

    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    util::FileDescriptor read_end(pipe_ends[0]), write_end(pipe_ends[1]);
    // These 13 bytes fit into the pipe's buffer, so the copy ends before anything reads. A picture
    // larger than the buffer would block here.
    ASSERT_TRUE(spool.copy_to(small, write_end.get()));
    // Closed before the read, so that an empty pipe would give end of file instead of waiting.
    write_end.close();
    char piped[64] = {};
    EXPECT_EQ(std::string(piped, static_cast<std::size_t>(::read(read_end.get(), piped, sizeof piped))),
              "first picture");
}

TEST(PdfNumber, TwoDecimalsWhateverTheValue) {
    // Covers padding with zeros, a negative value, as for a block hanging below the page, and
    // rounding to the nearest hundredth.
    for (const auto& [value, text] : std::vector<std::pair<double, std::string>>{
             {40, "40.00"}, {257.5, "257.50"}, {-58, "-58.00"}, {1.0 / 3, "0.33"}, {386.246, "386.25"}}) {
        EXPECT_EQ(pdf_number(value), text) << value;
    }
}

}  // namespace
}  // namespace zv::exporter
