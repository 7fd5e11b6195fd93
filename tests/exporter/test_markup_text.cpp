/*
 * Pins the exact text that HTML, XML and Markdown output receive for awkward input. The tests walk
 * tables of inputs and expected results and print the input when a row differs, so a new case
 * needs a new row and no new code. As whole strings are compared, a superfluous escape fails just
 * as a missing one does.
 */
#include <gtest/gtest.h>

#include "exporter/markup_text.hpp"

namespace zv::exporter {
namespace {

using namespace std::string_literals;

TEST(MarkupText, HtmlAndXmlEscapesDifferInTheApostropheAndTheCharactersXmlCannotHold) {
    struct Case {
        std::string input, html, xml;
    };
    const Case cases[] = {
        {"a & b", "a &amp; b", "a &amp; b"},
        {"<p class=\"x\">", "&lt;p class=&quot;x&quot;&gt;", "&lt;p class=&quot;x&quot;&gt;"},
        {"it's", "it's", "it&apos;s"},
        {"&lt;", "&amp;lt;", "&amp;lt;"},  // an entity already present is escaped again
        {"]]>", "]]&gt;", "]]&gt;"},
        {"line\nbreak\r\t\x01", "line\nbreak\r\t\x01", "line\nbreak\r\t"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escape_html(c.input), c.html) << c.input;
        EXPECT_EQ(escape_xml(c.input), c.xml) << c.input;
    }
    // Keeping the apostrophe switches off that one escape: angle brackets are still escaped and
    // the control character is still dropped.
    EXPECT_EQ(escape_xml("it's <\x02>", Apostrophe::Kept), "it's &lt;&gt;");
}

TEST(MarkupText, XmlKeepsOnlyTheCharactersXmlCanHold) {
    // The s suffix keeps the NUL inside the first input, where a plain literal would end at it.
    // Forbidden characters vanish, but broken UTF-8 is replaced: the three bytes of the surrogate
    // become three U+FFFD.
    const std::pair<std::string, std::string> cases[] = {
        {"a\0b\x01\x08\x0B\x0C\x1B\x1F"s, "ab"},
        {"\t\n\r ~\x7F", "\t\n\r ~\x7F"},
        {"\u202Eevil\u200B\u00A0", "\u202Eevil\u200B\u00A0"},  // direction marks and C1 range stay
        {"x\uFFFEy\uFFFFz\uFFFD", "xyz\uFFFD"},
        {"\U0001F600 \uE000", "\U0001F600 \uE000"},
        {"bad \xC3 \xED\xA0\x80 end", "bad \uFFFD \uFFFD\uFFFD\uFFFD end"},  // not UTF-8, a surrogate
    };
    for (const auto& [input, kept] : cases) EXPECT_EQ(xml_characters(input), kept) << input;
}

TEST(MarkupText, MarkdownTextReadsAsWritten) {
    // Position decides many escapes: a hyphen or plus is escaped where the text starts but not
    // inside "1.5 km - 2) x + y". An underscore between ASCII letters or digits stays, while the
    // one between Japanese characters is escaped. A line break turns into a space, or into nothing
    // at the start.
    const std::pair<std::string, std::string> cases[] = {
        {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
        {"a & b &amp; <https://x.test>", "a &amp; b &amp;amp; &lt;https://x.test&gt;"},
        {"**bold** `code` ~~s~~", "\\*\\*bold\\*\\* \\`code\\` \\~\\~s\\~\\~"},
        {"_it_ 02_printer snake_case 設定_画面 __", "\\_it\\_ 02_printer snake_case 設定\\_画面 \\_\\_"},
        {"go [link](javascript:alert(1)) ![p](x) Press [F5].",
         "go [link]\\(javascript:alert(1)) ![p]\\(x) Press [F5]."},
        {"[ref]: https://x.test", "\\[ref]: https://x.test"},
        {"# h #", "\\# h \\#"},
        {"C# and #3", "C# and \\#3"},
        {"C:\\Users\\x \\*", "C:\\Users\\x \\\\\\*"},
        {"| a | b |", "| a | b |"},
        {"- item", "\\- item"},
        {"+ item", "\\+ item"},
        {"=== ", "\\=== "},
        {"12. item", "12\\. item"},
        {"3) item", "3\\) item"},
        {"1.5 km - 2) x + y = z", "1\\.5 km - 2) x + y = z"},  // only where the text starts
        {"    code", "code"},
        {"one\ntwo\r\nthree\rfour", "one two three four"},
        {"\n- item", "\\- item"},
        {"ステップ: 設定を開く", "ステップ: 設定を開く"},
        {"", ""},
    };
    for (const auto& [input, escaped] : cases) EXPECT_EQ(escape_markdown(input), escaped) << input;
}

}  // namespace
}  // namespace zv::exporter
