/*
 * Checks the clipboard form of an HTML fragment, whose header gives byte offsets into the document
 * itself, and the step that places it on a clipboard together with the plain forms.
 */
#include <gtest/gtest.h>

#include "exporter/html/clipboard_html.hpp"

namespace zv::exporter {
namespace {

TEST(ClipboardHtml, OffsetsCountBytesOfTheDocument) {
    // Offsets are padded to ten digits, so the header stays 105 bytes long for any of these
    // fragments. The opening tags and start marker add 34, which puts the fragment at 139.
    EXPECT_EQ(build_cf_html(""),
              "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000173\r\nStartFragment:0000000139\r\n"
              "EndFragment:0000000139\r\n<html><body>\r\n<!--StartFragment--><!--EndFragment-->\r\n</body></html>");
    const std::string japanese = "手順一二三四五六七八";  // 10 characters, 30 bytes
    const auto document = build_cf_html(japanese);
    // 173 for the empty document plus 30 bytes; counting characters would give 183.
    EXPECT_NE(document.find("EndHTML:0000000203\r\n"), std::string::npos);
    EXPECT_NE(document.find("EndFragment:0000000169\r\n"), std::string::npos);
    EXPECT_EQ(document.size(), 203u);
    EXPECT_EQ(document.substr(139, 30), japanese);
    const auto large = build_cf_html(std::string(1000, 'x'));
    EXPECT_NE(large.find("EndFragment:0000001139\r\n"), std::string::npos);
    EXPECT_NE(large.find("EndHTML:0000001173\r\n"), std::string::npos);
    EXPECT_EQ(large.substr(1139, 18), "<!--EndFragment-->");
}

class RefusingClipboard final : public platform::Clipboard {
public:
    Result<void, std::string> place(platform::ClipboardContent) override { return unexpected(std::string("busy")); }
};

TEST(ClipboardHtml, PlacesBothFormsOrReportsTheClipboardsFailure) {
    platform::MemoryClipboard clipboard;
    ASSERT_TRUE(write_clipboard_html(clipboard, "<p>a</p>", "1. a"));
    EXPECT_EQ(clipboard.last(), (platform::ClipboardContent{build_cf_html("<p>a</p>"), "<p>a</p>", "1. a"}));
    RefusingClipboard refusing;
    // The clipboard's own text is kept behind the message prefix.
    EXPECT_EQ(write_clipboard_html(refusing, "", "").error(), "クリップボードを開けませんでした: busy");
}

}  // namespace
}  // namespace zv::exporter
