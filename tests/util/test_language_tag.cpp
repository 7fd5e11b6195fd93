/*
 * Checks which strings pass as well-formed language tags, by form alone.
 */
#include <gtest/gtest.h>

#include "util/language_tag.hpp"

namespace zv::util {
namespace {

TEST(LanguageTagTest, WellFormedTags) {
    // Letter case does not matter, and old irregular tags such as i-klingon pass whole.
    for (const char* tag : {"en", "en-US", "ja-JP", "zh-Hant-TW", "sr-Latn-RS", "es-419", "de-CH-1996",
                            "sl-rozaj-biske", "zh-yue-HK", "en-US-u-ca-gregory", "en-a-bbb-x-a-ccc", "x-whatever",
                            "i-klingon", "EN-gb-OED", "ar", "he-IL", "qaa-Qaaa-QM-x-southern", "haw"}) {
        EXPECT_TRUE(is_well_formed_language_tag(tag)) << tag;
    }
    // "en-a-b" fails because a subtag after an extension's single letter needs two characters or
    // more; "x-toolongsubtag" exceeds eight.
    for (const char* tag :
         {"", "e", "en_US", "en-", "-en", "en--US", "en-US-", "englishlanguage", "en-x", "en-a", "en-a-b", "123",
          "en-US-1", "en US", "en\" onload=\"x", "en-ÜS", "a1-US", "x-toolongsubtag"}) {
        EXPECT_FALSE(is_well_formed_language_tag(tag)) << tag;
    }
}

}  // namespace
}  // namespace zv::util
