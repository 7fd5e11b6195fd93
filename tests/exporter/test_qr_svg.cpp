/*
 * Checks the SVG drawn for a QR code, first as text and then by converting it to PNG and decoding
 * that with a barcode reader. Blank and oversized texts must give an error instead of a picture.
 */
#include <gtest/gtest.h>

#include "exporter/html/qr_svg.hpp"
#include "support/external_tool.hpp"
#include "support/temp_folder.hpp"

namespace zv::exporter {
namespace {

TEST(QrSvg, AOneCharacterTextIsAVersionOneSymbolOf145Pixels) {
    // A version 1 symbol has 21 modules a side. With 4 blank modules on each edge and 5 pixels per
    // module that is 29 * 5 = 145, and the first dark module starts at 4 * 5 = 20.
    const auto svg = render_qr_svg("A");
    ASSERT_TRUE(svg);
    EXPECT_TRUE(svg->starts_with(
        "<?xml version=\"1.0\" standalone=\"yes\"?><svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
        "width=\"145\" height=\"145\" viewBox=\"0 0 145 145\" shape-rendering=\"crispEdges\"><rect x=\"0\" y=\"0\" "
        "width=\"145\" height=\"145\" fill=\"#ffffff\"/><path fill=\"#0f172a\" d=\"M20 20h5v5H20V20M25 20h5v5H25V20"))
        << *svg;
    EXPECT_TRUE(svg->ends_with("\"/></svg>"));
    EXPECT_EQ(svg->find('\n'), std::string::npos);
}

TEST(QrSvg, BlankAndOversizedTextsAreOutputFailures) {
    const auto blank = render_qr_svg(" \t\u3000");
    ASSERT_FALSE(blank);
    EXPECT_EQ(message(blank.error()), "ファイルの出力に失敗しました: QRコードの文字列が空です");
    // Lower-case letters need byte mode, where even the largest symbol holds fewer than 3000
    // characters.
    const auto oversized = render_qr_svg(std::string(3000, 'x'));
    ASSERT_FALSE(oversized);
    EXPECT_TRUE(message(oversized.error()).starts_with("ファイルの出力に失敗しました: QRコード生成失敗: "));
}

class QrScan : public test::TempFolderTest {
protected:
    // What a barcode reader finds in the rendered picture.
    std::string scan(std::string_view text) {
        const auto svg = render_qr_svg(text);
        EXPECT_TRUE(svg);
        if (!svg) return {};
        test::write_text_file(dir_ / "qr.svg", *svg);
        const auto png = (dir_ / "qr.png").string();
        EXPECT_EQ(test::run_tool("rsvg-convert -o '" + png + "' '" + (dir_ / "qr.svg").string() + "'").first, 0);
        const auto [status, output] =
            test::run_tool("(zbarimg --quiet --raw '" + png + "' 2>/dev/null)");  // it reports D-Bus noise on stderr
        EXPECT_EQ(status, 0) << output;
        return output;
    }
};

TEST_F(QrScan, ReadersDecodeTheTrimmedText) {
    // The spaces and line feed around the input are trimmed; the line feed expected at the end is
    // the one zbarimg prints after each result.
    EXPECT_EQ(scan("  https://intranet.example/wiki/経費精算?id=42&x=\"1\"\n"),
              "https://intranet.example/wiki/経費精算?id=42&x=\"1\"\n");
    EXPECT_EQ(scan(std::string(500, 'Q')), std::string(500, 'Q') + "\n");
}

}  // namespace
}  // namespace zv::exporter
