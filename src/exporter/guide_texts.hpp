#pragma once
// Looking a guide's texts up in one language, as every writer does: by exact tag, with no
// fallback to another language except where a title falls back to the map's first entry.

#include <optional>
#include <string_view>

#include "model/guide_item.hpp"
#include "model/localized_text.hpp"

namespace zv::exporter {

inline std::optional<std::string_view> find_text(const model::LocalizedText& text, std::string_view language) {
    const auto found = text.find(language);
    if (found == text.end()) return std::nullopt;
    return found->second;
}

inline std::string_view text_in(const model::LocalizedText& text, std::string_view language) {
    return find_text(text, language).value_or(std::string_view{});
}

inline std::string_view instruction_in(const model::StepText& text, std::string_view language) {
    const auto found = text.find(language);
    return found == text.end() ? std::string_view{} : std::string_view(found->second.instruction);
}

// The title in `language`, else the entry of the smallest tag, else `fallback` for an empty map.
inline std::string_view title_in(const model::LocalizedText& title, std::string_view language,
                                 std::string_view fallback) {
    if (title.empty()) return fallback;
    return find_text(title, language).value_or(std::string_view(title.begin()->second));
}

}  // namespace zv::exporter
