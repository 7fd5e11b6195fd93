#pragma once
// Small text-scanning helpers of the importers that read documents by searching for fixed texts
// rather than parsing them.

#include <algorithm>
#include <string>
#include <string_view>

#include "util/ascii.hpp"

namespace zv::importer {

inline bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The position of the first `part` at or after `from`, letters compared without ASCII case.
inline std::size_t find_ignoring_ascii_case(std::string_view text, std::string_view part, std::size_t from = 0) {
    if (from > text.size()) return std::string_view::npos;
    const auto found =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), part.begin(), part.end(),
                    [](char a, char b) { return util::ascii_lower(a) == util::ascii_lower(b); });
    return found == text.end() && !part.empty() ? std::string_view::npos
                                                : static_cast<std::size_t>(found - text.begin());
}

// Every occurrence of `from` replaced, in one pass (replaced text is not searched again).
inline std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out.append(text.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace zv::importer
