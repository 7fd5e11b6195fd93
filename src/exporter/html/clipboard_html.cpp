/*
 * Wraps an HTML fragment for the clipboard and places it with the bare HTML and the plain text.
 * The header states byte offsets into the string it is part of, so its own length is worked out
 * first, from fixed-width fields, and the other offsets are added up from there.
 */
#include "exporter/html/clipboard_html.hpp"

#include "exporter/export_texts.hpp"

namespace zv::exporter {
namespace {

constexpr std::string_view kDocumentStart = "<html><body>\r\n<!--StartFragment-->";
constexpr std::string_view kDocumentEnd = "<!--EndFragment-->\r\n</body></html>";
constexpr std::size_t kOffsetDigits = 10;

// Zero padding (105 becomes 0000000105) keeps a field's length independent of its value. The pad
// count is unsigned, so an offset must not exceed ten digits.
void append_field(std::string& out, std::string_view name, std::size_t offset) {
    auto digits = std::to_string(offset);
    out.append(name).append(kOffsetDigits - digits.size(), '0').append(digits).append("\r\n");
}

std::size_t header_size() {
    std::string header;
    append_field(header, "StartHTML:", 0);
    append_field(header, "EndHTML:", 0);
    append_field(header, "StartFragment:", 0);
    append_field(header, "EndFragment:", 0);
    return std::string_view("Version:0.9\r\n").size() + header.size();
}

}  // namespace

std::string build_cf_html(std::string_view fragment) {
    // The header takes 105 bytes, so a 5-byte fragment runs from 139 to 144 and the document ends
    // at 178.
    const std::size_t start_html = header_size();
    const std::size_t start_fragment = start_html + kDocumentStart.size();
    const std::size_t end_fragment = start_fragment + fragment.size();
    const std::size_t end_html = end_fragment + kDocumentEnd.size();
    std::string out = "Version:0.9\r\n";
    out.reserve(end_html);
    append_field(out, "StartHTML:", start_html);
    append_field(out, "EndHTML:", end_html);
    append_field(out, "StartFragment:", start_fragment);
    append_field(out, "EndFragment:", end_fragment);
    out.append(kDocumentStart).append(fragment).append(kDocumentEnd);
    return out;
}

Result<void, std::string> write_clipboard_html(platform::Clipboard& clipboard, std::string_view html,
                                               std::string_view plain_text) {
    auto placed = clipboard.place({build_cf_html(html), std::string(html), std::string(plain_text)});
    if (!placed) return unexpected(std::string(texts::kClipboardFailedPrefix) + placed.error());
    return {};
}

}  // namespace zv::exporter
