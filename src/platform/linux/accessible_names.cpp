#include "platform/linux/accessible_names.hpp"

#include <algorithm>
#include <array>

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

// Whether `label` is `shown` as a toolkit was given it: the same text, or with one underscore
// before the character it marks as the mnemonic ("S_elect" for "Select").
bool labels(std::string_view label, std::string_view shown) {
    if (label == shown) return true;
    if (label.size() != shown.size() + 1) return false;
    const std::size_t differs = static_cast<std::size_t>(std::ranges::mismatch(label, shown).in1 - label.begin());
    return differs < shown.size() && label[differs] == '_' && label.substr(differs + 1) == shown.substr(differs);
}

// Whether the name is `shown` as given, once or twice joined by a space ("_Inform Inform", "7 7").
bool names(std::string_view name, std::string_view shown) {
    if (labels(name, shown)) return true;
    for (const std::size_t first : {shown.size(), shown.size() + 1}) {
        if (first < name.size() && name[first] == ' ' && labels(name.substr(0, first), shown) &&
            labels(name.substr(first + 1), shown)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> readable_name(std::string_view reported, std::span<const std::string_view> shown) {
    const std::string_view text = util::trim_unicode_whitespace(reported);
    if (text.empty() || is_class_name(text) || is_icon_name(text) || is_role_word(text)) return std::nullopt;
    for (std::string_view other : shown) {
        const std::string_view trimmed = util::trim_unicode_whitespace(other);
        if (!trimmed.empty() && trimmed != text && names(text, trimmed)) return std::string(trimmed);
    }
    return std::string(reported);
}

}  // namespace zv::platform
