/*
 * Checks the UTF-8 helpers against literal cases: trimming and splitting at Unicode white space,
 * lossy decoding, conversion to UTF-16 and UTF-32 and back, and cutting a prefix by character
 * count. Broken input is treated differently by each group. Trimming and splitting keep stray
 * bytes as text, lossy decoding and the UTF-32 conversion put U+FFFD in their place, and the
 * UTF-16 to UTF-8 direction gives nullopt for an unpaired surrogate.
 */
#include "util/unicode_text.hpp"

#include <gtest/gtest.h>

namespace zv::util {
namespace {

TEST(UnicodeText, TrimsUnicodeWhiteSpaceAtBothEnds) {
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"  pdf ", "pdf"},  {"\t\r\n a b \v\f", "a b"}, {"\u3000\u00A0x\u2028\u0085", "x"}, {"   ", ""},
        {"", ""},           {"\u200Bx", "\u200Bx"},  // zero-width space is not white space
        {" \xFF ", "\xFF"},       // invalid bytes count as text
    };
    for (const auto& c : cases) EXPECT_EQ(trim_unicode_whitespace(c.in), c.out) << c.in;
}

TEST(UnicodeText, SplitsAtUnicodeWhiteSpace) {
    const struct {
        std::string_view in;
        std::vector<std::string_view> words;
    } cases[] = {
        {"Save  As", {"Save", "As"}},
        {"\u3000a\u00A0b\tc \n", {"a", "b", "c"}},
        {"\u200Bx", {"\u200Bx"}},  // zero-width space is not white space
        {"a \xFF\xE3\x81 b", {"a", "\xFF\xE3\x81", "b"}},  // invalid bytes count as text
        {"   ", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_at_unicode_whitespace(c.in), c.words) << c.in;
}

TEST(UnicodeText, LossyDecodingReplacesEachMaximalInvalidSequence) {
    EXPECT_EQ(utf8_lossy("ok \xE3\x81\x82"), "ok \xE3\x81\x82");
    // The literal is split because b is a hex digit: written together, \xFFb would be read as one
    // escape.
    EXPECT_EQ(utf8_lossy("a\xFF"
                         "b"),
              "a\uFFFD"
              "b");
    EXPECT_EQ(utf8_lossy("\xE3\x81"
                         "b"),
              "\uFFFD"
              "b");     // truncated sequence: one replacement
    // After ED a valid second byte is at most 9F, so A0 cannot continue it and the three bytes are
    // replaced one by one.
    EXPECT_EQ(utf8_lossy("\xED\xA0\x80"), "\uFFFD\uFFFD\uFFFD");  // encoded surrogate
    // F0 9F 98 is a proper start of a four-byte character, so the three bytes form one sequence
    // and give one replacement.
    EXPECT_EQ(utf8_lossy("\xF0\x9F\x98"), "\uFFFD");
}

TEST(UnicodeText, Utf16RoundTripAndUnpairedSurrogates) {
    const std::string text = "pdf,\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
    const std::u16string units = utf8_to_utf16(text);
    // Four units for "pdf,", two for the kanji, one for the blank and two for the emoji's
    // surrogate pair.
    EXPECT_EQ(units.size(), 9u);
    EXPECT_EQ(utf16_to_utf8(units), text);

    const char16_t lone_high[] = {u'a', 0xD800, u'b'};
    const char16_t lone_low[] = {0xDC00};
    const char16_t high_at_end[] = {u'a', 0xD83D};
    EXPECT_EQ(utf16_to_utf8(lone_high), std::nullopt);
    EXPECT_EQ(utf16_to_utf8(lone_low), std::nullopt);
    EXPECT_EQ(utf16_to_utf8(high_at_end), std::nullopt);
}

TEST(UnicodeText, Utf32RoundTripWithReplacement) {
    const std::string text = "a\xE6\x97\xA5\xF0\x9F\x98\x80";
    EXPECT_EQ(utf8_to_utf32(text), (std::u32string{U'a', U'\u65E5', U'\U0001F600'}));
    EXPECT_EQ(utf32_to_utf8(utf8_to_utf32(text)), text);
    EXPECT_EQ(utf8_to_utf32("\xE3\x81"
                            "b"),
              (std::u32string{U'\uFFFD', U'b'}));
}

TEST(UnicodeText, FirstCharactersEndOnACharacterBoundary) {
    const struct {
        std::string_view text;
        std::size_t count;
        std::string_view prefix;
        // The number really taken, which stays below count when the text is shorter: "ab" with a
        // count of 5 gives 2.
        std::size_t characters;
    } cases[] = {
        {"ab\u65E5\U0001F600c", 3, "ab\u65E5", 3},
        {"ab\u65E5\U0001F600c", 4, "ab\u65E5\U0001F600", 4},
        {"ab", 5, "ab", 2},
        {"ab", 0, "", 0},
        {"\xE3\x81"
         "b",
         1, "\xE3\x81", 1},  // a cut sequence counts as one character
    };
    for (const auto& c : cases) {
        const auto prefix = first_characters(c.text, c.count);
        EXPECT_EQ(prefix.text, c.prefix) << c.text << " " << c.count;
        EXPECT_EQ(prefix.characters, c.characters) << c.text << " " << c.count;
    }
}

}  // namespace
}  // namespace zv::util
