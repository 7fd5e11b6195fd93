#pragma once
// Guide texts placed into HTML, SVG and XML, and the colours written into their styles.

#include <string>
#include <string_view>

namespace zv::exporter {

// "&", "<", ">" and the double quotation mark as entities, each character replaced once (an
// entity already in the text is escaped again); everything else, the apostrophe included, unchanged.
std::string escape_html(std::string_view text);
void append_escaped_html(std::string& out, std::string_view text);

// Like escape_html, and the apostrophe as "&apos;" too: the form XML attributes and texts take.
// Line breaks and control characters stay as they are.
std::string escape_xml(std::string_view text);
void append_escaped_xml(std::string& out, std::string_view text);

// `color` when it is "#" and six hexadecimal digits, else `fallback`: a colour from a guide goes
// into style sheets and attributes, where any other text could add markup.
std::string_view css_color_or(std::string_view color, std::string_view fallback);

}  // namespace zv::exporter
