/*
 * Checks the path from a typed recovery key to the key that wraps the master key. Generated keys
 * are random bytes mapped onto a 31-character alphabet in hyphenated groups; typed text is
 * normalised first and then goes through Argon2id together with the salt. The derivation is
 * compared with a direct libargon2 call, because a change of any parameter would make existing
 * recovery files impossible to open.
 */
#include "storage/recovery_key.hpp"

#include <argon2.h>
#include <gtest/gtest.h>

#include <set>

namespace zv::storage {
namespace {

const std::vector<std::uint8_t> kSalt = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

TEST(RecoveryKey, FormAndAlphabet) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        auto key = generate_recovery_key();
        ASSERT_TRUE(key);
        ASSERT_EQ(key->size(), 29u);
        for (std::size_t pos = 0; pos < key->size(); ++pos) {
            // Every fifth place is a hyphen. The last index is 28, and 29 % 5 = 4, so the key ends
            // in a letter or digit and not in a hyphen.
            if ((pos + 1) % 5 == 0) {
                EXPECT_EQ((*key)[pos], '-') << *key;  // positions 5, 10, 15, 20, 25 counted from 1
            } else {
                EXPECT_NE(kRecoveryKeyAlphabet.find((*key)[pos]), std::string_view::npos) << *key;
            }
        }
        seen.insert(*key);
    }
    EXPECT_EQ(seen.size(), 20u);
}

TEST(RecoveryKey, GroupEncodingIsByteModulo31) {
    // 0 and 31 both give '2', as 31 % 31 = 0, and 30 gives the last letter, 'Z'.
    const std::vector<std::uint8_t> group = {0, 30, 31, 255};
    EXPECT_EQ(encode_recovery_key_group(group), "2Z29");  // 255 % 31 = 7: the eighth letter
}

TEST(RecoveryKey, Normalisation) {
    // Some literals are split because a hex escape takes in all hex digits after it: "\x80"
    // directly followed by "abcd" would be read as one oversized escape.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"abcd-efgh-2345", "ABCDEFGH2345"},
        {"  ABCD-EFGH \t\n", "ABCDEFGH"},
        {"\xE3\x80\x80"
         "abcd"
         "\xC2\xA0",
         "ABCD"},  // ideographic space and NBSP trimmed
        {"ab cd", "AB CD"},                          // inner white space stays
        {"--a-b--", "AB"},
        {"stra\xC3\x9F"
         "e",
         "STRASSE"},              // full case mapping: one letter becomes two
        {"\xC3\xA4", "\xC3\x84"},                     // ä -> Ä
        {"i", "I"},                                   // no Turkish dotted capital
        {"", ""},
    };
    for (const auto& [typed, normalised] : cases) {
        auto out = normalize_recovery_key(typed);
        ASSERT_TRUE(out) << typed;
        EXPECT_EQ(out->text(), normalised) << typed;
    }
    // Text that is not valid UTF-8 is refused, not repaired.
    EXPECT_EQ(normalize_recovery_key("AB\xFF").error().kind, VaultErrorKind::Crypto);
}

TEST(RecoveryKek, Argon2idParametersAndNormalisedInput) {
    // Passed untrimmed and in lower case; it matches the hash of "ABCDEFGH" only if the derivation
    // normalises its input itself.
    auto kek = derive_recovery_kek(" abcd-efgh ", kSalt);
    ASSERT_TRUE(kek);
    ASSERT_EQ(kek->size(), 32u);

    // The same derivation spelled out with libargon2's plain call: Argon2id v0x13, 2 passes,
    // 19456 KiB, one lane, over the normalised text.
    std::vector<std::uint8_t> expected(32);
    const std::string password = "ABCDEFGH";
    ASSERT_EQ(argon2id_hash_raw(2, 19456, 1, password.data(), password.size(), kSalt.data(), kSalt.size(),
                                expected.data(), expected.size()),
              ARGON2_OK);
    EXPECT_TRUE(std::equal(kek->begin(), kek->end(), expected.begin(), expected.end()));

    auto other_salt = kSalt;
    other_salt[0] ^= 1;
    EXPECT_FALSE(*kek == *derive_recovery_kek("ABCDEFGH", other_salt));
    EXPECT_FALSE(*kek == *derive_recovery_kek("ABCD EFGH", kSalt));
    // Argon2 accepts no salt under 8 bytes, and that failure has to come back as an error instead
    // of a key.
    EXPECT_EQ(derive_recovery_kek("ABCD", std::span(kSalt).first(4)).error().kind, VaultErrorKind::Crypto);
}

}  // namespace
}  // namespace zv::storage
