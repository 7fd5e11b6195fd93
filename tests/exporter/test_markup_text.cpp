#include <gtest/gtest.h>

#include "exporter/markup_text.hpp"

namespace zv::exporter {
namespace {

TEST(MarkupText, HtmlAndXmlEscapesDifferOnlyInTheApostrophe) {
    struct Case {
        std::string_view input, html, xml;
    };
    const Case cases[] = {
        {"a & b", "a &amp; b", "a &amp; b"},
        {"<p class=\"x\">", "&lt;p class=&quot;x&quot;&gt;", "&lt;p class=&quot;x&quot;&gt;"},
        {"it's", "it's", "it&apos;s"},
        {"&lt;", "&amp;lt;", "&amp;lt;"},  // an entity already present is escaped again
        {"line\nbreak\t\x01", "line\nbreak\t\x01", "line\nbreak\t\x01"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escape_html(c.input), c.html) << c.input;
        EXPECT_EQ(escape_xml(c.input), c.xml) << c.input;
    }
}

}  // namespace
}  // namespace zv::exporter
