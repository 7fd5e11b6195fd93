#include "util/winzip_aes.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <memory>

namespace zv::util {
namespace {

constexpr int kKeyDerivationRounds = 1000;
constexpr std::size_t kVerifierBytes = 2;
constexpr std::size_t kCodeBytes = 10;
constexpr std::size_t kBlockBytes = 16;
// Counter blocks encrypted at once to make the key stream.
constexpr std::size_t kStreamBlocks = 1024;

struct CipherFreer {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

const EVP_CIPHER* ecb_cipher(std::size_t key_bytes) {
    switch (key_bytes) {
        case 16: return EVP_aes_128_ecb();
        case 24: return EVP_aes_192_ecb();
        default: return EVP_aes_256_ecb();
    }
}

// AES in counter mode as WinZip writes it: the counter is a little-endian number from 1, which the
// library's own CTR mode (big-endian) cannot produce, so the key stream is made from ECB blocks.
bool apply_key_stream(std::span<const std::uint8_t> key, std::span<std::uint8_t> data) {
    std::unique_ptr<EVP_CIPHER_CTX, CipherFreer> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), ecb_cipher(key.size()), nullptr, key.data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
        return false;
    }
    std::vector<std::uint8_t> counters(kStreamBlocks * kBlockBytes);
    std::vector<std::uint8_t> stream(counters.size());
    std::uint64_t counter = 1;
    for (std::size_t at = 0; at < data.size(); at += stream.size()) {
        const std::size_t length = std::min(stream.size(), data.size() - at);
        const std::size_t blocks = (length + kBlockBytes - 1) / kBlockBytes;
        std::fill(counters.begin(), counters.end(), 0);
        for (std::size_t b = 0; b < blocks; ++b, ++counter) {
            for (std::size_t i = 0; i < 8; ++i) {
                counters[b * kBlockBytes + i] = static_cast<std::uint8_t>(counter >> (8 * i));
            }
        }
        int written = 0;
        if (EVP_EncryptUpdate(ctx.get(), stream.data(), &written, counters.data(),
                              static_cast<int>(blocks * kBlockBytes)) != 1) {
            return false;
        }
        for (std::size_t i = 0; i < length; ++i) data[at + i] ^= stream[i];
    }
    return true;
}

}  // namespace

Result<std::vector<std::uint8_t>, WinZipAesError> decrypt_winzip_aes(std::span<const std::uint8_t> stored,
                                                                    std::size_t key_bytes,
                                                                    const WipingBuffer& password) {
    const std::size_t salt_bytes = key_bytes / 2;
    if (stored.size() < salt_bytes + kVerifierBytes + kCodeBytes) return unexpected(WinZipAesError::TooShort);
    const auto salt = stored.first(salt_bytes);
    const auto verifier = stored.subspan(salt_bytes, kVerifierBytes);
    const auto ciphertext = stored.subspan(salt_bytes + kVerifierBytes,
                                           stored.size() - salt_bytes - kVerifierBytes - kCodeBytes);
    const auto code = stored.last(kCodeBytes);

    // Encryption key, authentication key and verifier, in this order.
    WipingBuffer keys(2 * key_bytes + kVerifierBytes);
    if (PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(password.data()), static_cast<int>(password.size()),
                               salt.data(), static_cast<int>(salt.size()), kKeyDerivationRounds,
                               static_cast<int>(keys.size()), keys.data()) != 1) {
        return unexpected(WinZipAesError::CipherFailed);
    }
    const auto key = keys.span().first(key_bytes);
    const auto mac_key = keys.span().subspan(key_bytes, key_bytes);
    if (CRYPTO_memcmp(keys.data() + 2 * key_bytes, verifier.data(), kVerifierBytes) != 0) {
        return unexpected(WinZipAesError::WrongPassword);
    }

    std::array<std::uint8_t, EVP_MAX_MD_SIZE> mac{};
    unsigned mac_length = 0;
    if (!HMAC(EVP_sha1(), mac_key.data(), static_cast<int>(mac_key.size()), ciphertext.data(), ciphertext.size(),
              mac.data(), &mac_length) ||
        mac_length < kCodeBytes) {
        return unexpected(WinZipAesError::CipherFailed);
    }
    if (CRYPTO_memcmp(mac.data(), code.data(), kCodeBytes) != 0) return unexpected(WinZipAesError::Unauthentic);

    std::vector<std::uint8_t> plain(ciphertext.begin(), ciphertext.end());
    if (!apply_key_stream(key, plain)) return unexpected(WinZipAesError::CipherFailed);
    return plain;
}

}  // namespace zv::util
