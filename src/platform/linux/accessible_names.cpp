#include "platform/linux/accessible_names.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "util/ascii.hpp"
#include "util/unicode_text.hpp"

namespace zv::platform {
namespace {

// The roles that toolkits write as the name of an element nobody named.
constexpr std::array<std::string_view, 8> kRoleWords = {"label", "button", "filler",  "panel",
                                                        "image", "icon",   "section", "unknown"};

bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }

// One word of a toolkit's class names: "GtkSpinButton", "AdwLeaflet".
bool is_class_name(std::string_view text) {
    for (std::string_view prefix : {"Gtk", "Adw"}) {
        if (text.size() > prefix.size() && text.starts_with(prefix) && is_ascii_upper(text[prefix.size()]) &&
            std::ranges::all_of(text, util::is_ascii_alphanumeric)) {
            return true;
        }
    }
    return false;
}

// One word of an icon theme's names: "edit-find-symbolic", "emblem-important".
bool is_icon_name(std::string_view text) {
    const bool icon_word =
        std::ranges::all_of(text, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
    return icon_word && (text.ends_with("-symbolic") || text.starts_with("emblem-"));
}

bool is_role_word(std::string_view text) { return std::ranges::find(kRoleWords, text) != kRoleWords.end(); }

// Without the underscore that marks a mnemonic: the one underscore of the text, before a letter or
// digit. Text with more underscores is taken as written ("snake_case_name").
std::string without_mnemonic(std::string_view text) {
    const std::size_t at = text.find('_');
    if (at == std::string_view::npos || text.find('_', at + 1) != std::string_view::npos || at + 1 == text.size() ||
        !util::is_ascii_alphanumeric(text[at + 1])) {
        return std::string(text);
    }
    return std::string(text.substr(0, at)).append(text.substr(at + 1));
}

// The first half where the text is one text written twice ("7 7", "mod mod"), else the text.
std::string_view once(std::string_view text) {
    const std::vector<std::string_view> words = util::split_at_unicode_whitespace(text);
    const std::size_t half = words.size() / 2;
    if (half == 0 || words.size() % 2 != 0 || !std::equal(words.begin(), words.begin() + half, words.begin() + half)) {
        return text;
    }
    const std::string_view last = words[half - 1];
    return text.substr(0, static_cast<std::size_t>(last.data() + last.size() - text.data()));
}

}  // namespace

std::optional<std::string> readable_name(std::string_view reported) {
    const std::string_view text = util::trim_unicode_whitespace(reported);
    if (text.empty() || is_class_name(text) || is_icon_name(text) || is_role_word(text)) return std::nullopt;
    const std::string plain = without_mnemonic(text);
    const std::string_view readable = once(plain);
    // A name that needs nothing keeps its padding, as the toolkit reported it.
    if (readable == text) return std::string(reported);
    return std::string(readable);
}

}  // namespace zv::platform
