#pragma once
// Guide texts placed into HTML, SVG, XML and Markdown, and the colours written into their styles.

#include <string>
#include <string_view>

namespace zv::exporter {

// "&", "<", ">" and the double quotation mark as entities, each character replaced once (an
// entity already in the text is escaped again); everything else, the apostrophe included, unchanged.
std::string escape_html(std::string_view text);
void append_escaped_html(std::string& out, std::string_view text);

// `text` with only the characters an XML 1.0 document can hold: the control characters other than
// tab, line feed and carriage return are left out, and so are U+FFFE and U+FFFF; bytes that are not
// UTF-8 become U+FFFD. Every XML writer passes guide text through here, so that no reader refuses
// the document over one stray character.
std::string xml_characters(std::string_view text);

// Whether an XML escape also writes the apostrophe as "&apos;".
enum class Apostrophe { Escaped, Kept };

// xml_characters, then escaped like escape_html, and the apostrophe as "&apos;" too unless it is
// kept: the form XML attributes and texts take.
std::string escape_xml(std::string_view text, Apostrophe apostrophe = Apostrophe::Escaped);
void append_escaped_xml(std::string& out, std::string_view text, Apostrophe apostrophe = Apostrophe::Escaped);

// Guide text as Markdown that reads as written, rendered or not: "&", "<" and ">" as entities (so
// no HTML and no link in angle brackets), a backslash before each character that would mark
// emphasis, code, strikethrough, a heading or a link where it stands, and line breaks as blanks, so
// that the text stays inside the line the writer gives it. What would open a block where the text
// starts a line (a list, heading or link definition mark, an indent) is made plain too. Characters
// that mark nothing where they stand ("02_printer", "[F5]", "C#") are left as they are.
std::string escape_markdown(std::string_view text);

// `color` when it is "#" and six hexadecimal digits, else `fallback`: a colour from a guide goes
// into style sheets and attributes, where any other text could add markup.
std::string_view css_color_or(std::string_view color, std::string_view fallback);

}  // namespace zv::exporter
