/*
 * Compares date strings converted to Japan time, and language codes sorted by writing direction,
 * with fixed tables.
 */
#include <gtest/gtest.h>

#include "exporter/html_text.hpp"

namespace zv::exporter {
namespace {

TEST(HtmlText, JapanDatesAndWritingDirection) {
    // Japan is nine hours ahead of UTC: 23:59 at -05:00 is 04:59 UTC the next day, so 13:59 in
    // Japan. Text that is no real date, such as 29 February 2026, comes back unchanged.
    const std::vector<std::pair<std::string, std::string>> dates = {
        {"2026-03-01T00:30:00+00:00", "2026/03/01 09:30"},
        {"2026-03-01T15:00:00Z", "2026/03/02 00:00"},
        {"2026-12-31T23:59:59.999-05:00", "2027/01/01 13:59"},
        {"2024-02-29T10:00:00+09:00", "2024/02/29 10:00"},
        {"2026-02-29T10:00:00Z", "2026-02-29T10:00:00Z"},
        {"yesterday", "yesterday"},
        {"", ""},
    };
    for (const auto& [input, shown] : dates) EXPECT_EQ(format_jst_date(input), shown) << input;
    for (const auto* rtl : {"ar-SA", "AR", "he-IL", "heb"}) EXPECT_TRUE(is_rtl_language(rtl)) << rtl;
    for (const auto* ltr : {"ja-JP", "en-US", "a", ""}) EXPECT_FALSE(is_rtl_language(ltr)) << ltr;
}

}  // namespace
}  // namespace zv::exporter
