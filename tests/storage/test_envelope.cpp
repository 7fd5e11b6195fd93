/*
 * Seals byte strings with encrypt_blob and opens them again with decrypt_blob under a 32-byte key.
 * Whole input must come back unchanged. Altered or shortened input, another key or a key of the
 * wrong length must give an error result instead of plaintext.
 */
#include "storage/envelope.hpp"

#include <gtest/gtest.h>

#include "storage/vault_messages.hpp"

namespace zv::storage {
namespace {

const std::vector<std::uint8_t> kKey(32, 0x42);

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Envelope, SizesAndRoundTrip) {
    for (std::string_view text : {"", "x", "{\"id\":\"guide-1\",\"items\":[]}"}) {
        auto sealed = encrypt_blob(kKey, bytes(text));
        ASSERT_TRUE(sealed);
        // Sealing adds 28 bytes whatever the length, so an empty text seals to 28 bytes.
        EXPECT_EQ(sealed->size(), text.size() + 28);
        auto opened = decrypt_blob(kKey, *sealed);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->text(), text);
    }
    // A fresh nonce every time: the same plaintext never gives the same file.
    EXPECT_NE(*encrypt_blob(kKey, bytes("same")), *encrypt_blob(kKey, bytes("same")));
}

TEST(Envelope, EveryTamperedByteIsDetected) {
    const auto sealed = *encrypt_blob(kKey, bytes("secret text"));
    // The 11 characters seal to 39 bytes, so the loop also flips a bit in each of the 28 added
    // ones.
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        auto damaged = sealed;
        damaged[i] ^= 0x01;
        auto opened = decrypt_blob(kKey, damaged);
        ASSERT_FALSE(opened) << "byte " << i;
        EXPECT_EQ(opened.error().kind, VaultErrorKind::Crypto);
    }
    EXPECT_FALSE(decrypt_blob(std::vector<std::uint8_t>(32, 0x43), sealed));
}

TEST(Envelope, ShortInputsAndBadKeysFailWithCrypto) {
    const auto sealed = *encrypt_blob(kKey, {});
    for (std::size_t n : {0, 5, 11, 12, 20, 27}) {
        // The sealed empty text has 28 bytes, so even 27 cuts one off; span::first must not ask
        // for more than the span holds.
        auto opened = decrypt_blob(kKey, std::span(sealed).first(std::min(n, sealed.size())));
        ASSERT_FALSE(opened) << n;
        EXPECT_EQ(opened.error().kind, VaultErrorKind::Crypto);
        EXPECT_EQ(message(opened.error()), messages::kCrypto);
    }
    EXPECT_EQ(encrypt_blob(std::vector<std::uint8_t>(16), bytes("x")).error().kind, VaultErrorKind::Crypto);
    EXPECT_EQ(decrypt_blob({}, sealed).error().kind, VaultErrorKind::Crypto);
}

}  // namespace
}  // namespace zv::storage
