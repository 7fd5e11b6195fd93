#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "util/size_text.hpp"

namespace zv::util {
namespace {

// A size is named in the largest unit that divides it; a size no unit divides, zero among them, in
// bytes, never rounded.
TEST(SizeText, NamesTheLargestWholeUnit) {
    constexpr std::uint64_t kKiB = 1024;
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "0 バイト"},
        {999, "999 バイト"},
        {kKiB, "1 KiB"},
        {kKiB + kKiB / 2, "1536 バイト"},
        {32 * kKiB * kKiB, "32 MiB"},
        {(kKiB + 1) * kKiB * kKiB, "1025 MiB"},
        {64 * kKiB * kKiB * kKiB, "64 GiB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(size_text(bytes), text) << bytes;
}

}  // namespace
}  // namespace zv::util
