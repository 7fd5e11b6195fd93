#include "storage/storage_name.hpp"

#include "util/ascii.hpp"
#include "util/unicode_text.hpp"

namespace zv::storage {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_kept(char c) { return util::is_ascii_alphanumeric(c) || c == '-' || c == '_' || c == '.'; }

// Splits off the next component (up to the next separator) from `rest`.
std::string_view next_component(std::string_view& rest) {
    std::size_t end = 0;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    const std::string_view part = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    return part;
}

// Removes a Windows path prefix: "C:", "\\server\share", "\\?\..." and "\\.\device" forms.
std::string_view strip_prefix(std::string_view path) {
    const bool two_separators = path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
    if (two_separators) {
        std::string_view rest = path.substr(2);
        if (rest.size() >= 2 && (rest[0] == '?' || rest[0] == '.') && is_separator(rest[1])) {
            const bool verbatim = rest[0] == '?';
            rest.remove_prefix(2);
            if (verbatim && rest.size() >= 4 && rest.substr(0, 3) == "UNC" && is_separator(rest[3])) {
                rest.remove_prefix(4);
                next_component(rest);  // server
            }
            next_component(rest);  // drive, share or device
            return rest;
        }
        std::string_view after = rest;
        const std::string_view server = next_component(after);
        const std::string_view share = next_component(after);
        return server.empty() || share.empty() ? path : after;
    }
    if (path.size() >= 2 && util::is_ascii_letter(path[0]) && path[1] == ':') return path.substr(2);
    return path;
}

// A byte that continues a UTF-8 sequence rather than starting a character.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string sanitize_storage_name(std::string_view text) {
    std::string_view rest = strip_prefix(text);
    std::string_view last;
    while (!rest.empty()) {
        const std::string_view part = next_component(rest);
        if (!part.empty() && part != ".") last = part;
    }
    if (last.empty() || last == "..") return std::string(kFallbackStorageName);

    // Bytes that are not UTF-8 (e.g. archive entry names in another encoding) become one U+FFFD per
    // broken sequence first, so that no ASCII character after them is swallowed.
    const std::string name = util::utf8_lossy(last);
    std::string stem;
    for (char c : name) {
        if (is_kept(c)) {
            stem.push_back(c);
        } else if (!is_continuation(c)) {
            stem.push_back('_');
        }
    }
    return stem;
}

}  // namespace zv::storage
