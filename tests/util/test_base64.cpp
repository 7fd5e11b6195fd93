/*
 * Checks base64 both ways: what append_base64 writes must decode to the same bytes, and text that
 * strays from the canonical form must be refused with an exact message.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/base64.hpp"

namespace zv::util {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64Strict, DecodesWhatItEncodes) {
    // These lengths leave every remainder by three, so each padding occurs: "f" gives Zg==, "fo"
    // gives Zm8=, "foo" gives Zm9v.
    for (std::string_view plain : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
        std::string encoded;
        append_base64(encoded, bytes_of(plain));
        auto decoded = decode_base64_strict(encoded);
        ASSERT_TRUE(decoded) << encoded << ": " << decoded.error();
        EXPECT_EQ(*decoded, bytes_of(plain));
    }
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    std::string encoded;
    append_base64(encoded, all);
    EXPECT_EQ(decode_base64_strict(encoded).value(), all);
}

TEST(Base64Strict, RefusesAnythingButCanonicalText) {
    // A message gives the symbol's byte value in decimal and its offset from 0. In Zh== the h
    // stands for 33, binary 100001; one byte uses only its top two bits, so the set last bit makes
    // the text non-canonical.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Zm9v YmFy", "Invalid symbol 32, offset 4."},
        {"Zm9v\nYmFy", "Invalid symbol 10, offset 4."},
        {"Zm-v", "Invalid symbol 45, offset 2."},
        {"Zg=v", "Invalid symbol 61, offset 2."},  // a symbol after the padding
        {"Zg=*", "Invalid symbol 42, offset 3."},
        {"Zm9vY", "Invalid input length: 5"},
        {"Zg", "Invalid padding"},
        {"Zg=", "Invalid padding"},
        {"Zg===", "Invalid padding"},
        {"Zm9v=", "Invalid padding"},
        {"Zh==", "Invalid last symbol 104, offset 1."},
        {"Zm9=", "Invalid last symbol 57, offset 2."},
    };
    for (const auto& [text, error] : cases) {
        auto decoded = decode_base64_strict(text);
        ASSERT_FALSE(decoded) << text;
        EXPECT_EQ(decoded.error(), error) << text;
    }
}

}  // namespace
}  // namespace zv::util
