#pragma once
// Dates and writing direction as the exported documents show them.

#include <string>
#include <string_view>

namespace zv::exporter {

// An RFC 3339 time stamp as "%Y/%m/%d %H:%M" in Japan time (UTC+09:00); any other text unchanged.
std::string format_jst_date(std::string_view timestamp);

// Arabic and Hebrew: the language code starts with "ar" or "he", in any letter case.
bool is_rtl_language(std::string_view language);

}  // namespace zv::exporter
