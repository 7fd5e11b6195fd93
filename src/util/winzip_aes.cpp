/*
 * Decrypts and encrypts WinZip AES entries with keys derived from a password and a salt.
 * Decryption cuts the stored bytes into their parts, derives the keys, checks verifier and
 * authentication code, and only then applies the key stream to a copy of the ciphertext.
 * Encryption runs in steps: start() makes the header and sets up key stream and HMAC, encrypt()
 * passes each piece through both, and finish() yields the code. Both directions share
 * derive_keys() and WinZipKeyStream, as XOR with the same stream encrypts and decrypts.
 */
#include "util/winzip_aes.hpp"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/params.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "util/secure_random.hpp"

namespace zv::util {
namespace {

// Part of the format: another count would derive other keys from the same password and salt.
constexpr int kKeyDerivationRounds = 1000;
constexpr std::size_t kVerifierBytes = 2;
constexpr std::size_t kCodeBytes = kWinZipAesCodeBytes;
constexpr std::size_t kEncryptionKeyBytes = 32;  // AES-256
constexpr std::size_t kBlockBytes = 16;
// Counter blocks encrypted at once to make the key stream.
constexpr std::size_t kStreamBlocks = 1024;

struct CipherFreer {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Expects 16, 24 or 32; anything else would be taken as AES-256.
const EVP_CIPHER* ecb_cipher(std::size_t key_bytes) {
    switch (key_bytes) {
        case 16: return EVP_aes_128_ecb();
        case 24: return EVP_aes_192_ecb();
        default: return EVP_aes_256_ecb();
    }
}

// Encryption key, authentication key and password verifier, in this order.
Result<WipingBuffer, WinZipAesError> derive_keys(std::span<const std::uint8_t> password,
                                                 std::span<const std::uint8_t> salt, std::size_t key_bytes) {
    // For a 32-byte key this is 66 bytes: 0 to 31 encrypt, 32 to 63 authenticate, 64 and 65 are
    // the verifier. Callers cut the buffer at these offsets.
    WipingBuffer keys(2 * key_bytes + kVerifierBytes);
    if (PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(password.data()), static_cast<int>(password.size()),
                               salt.data(), static_cast<int>(salt.size()), kKeyDerivationRounds,
                               static_cast<int>(keys.size()), keys.data()) != 1) {
        return unexpected(WinZipAesError::CipherFailed);
    }
    return keys;
}

}  // namespace

// AES in counter mode as WinZip writes it: the counter is a little-endian number from 1, which the
// library's own CTR mode (big-endian) cannot produce, so the key stream is made from ECB blocks.
// The stream goes on where the last piece stopped, whatever the pieces' lengths.
class WinZipKeyStream {
public:
    // Must succeed before apply(). Padding is off because only whole counter blocks are encrypted.
    bool start(std::span<const std::uint8_t> key) {
        ctx_.reset(EVP_CIPHER_CTX_new());
        return ctx_ && EVP_EncryptInit_ex(ctx_.get(), ecb_cipher(key.size()), nullptr, key.data(), nullptr) == 1 &&
               EVP_CIPHER_CTX_set_padding(ctx_.get(), 0) == 1;
    }

    bool apply(std::span<std::uint8_t> data) {
        while (!data.empty()) {
            // Also true at the very start, when both are 0, so the first call fills the stream.
            // Bytes left over serve the next call: a first piece of 20 bytes makes 32 and leaves
            // 12.
            if (used_ == stream_.size() && !refill(data.size())) return false;
            const std::size_t length = std::min(data.size(), stream_.size() - used_);
            for (std::size_t i = 0; i < length; ++i) data[i] ^= stream_[used_ + i];
            used_ += length;
            data = data.subspan(length);
        }
        return true;
    }

private:
    // The key stream of the next blocks, enough for `wanted` bytes up to a batch.
    bool refill(std::size_t wanted) {
        // Rounds up to whole blocks, so 20 bytes need (20 + 15) / 16 = 2. The cap keeps a batch at
        // 16 KiB, and apply() refills as often as it must.
        const std::size_t blocks = std::min(kStreamBlocks, (wanted + kBlockBytes - 1) / kBlockBytes);
        std::vector<std::uint8_t> counters(blocks * kBlockBytes, 0);
        for (std::size_t b = 0; b < blocks; ++b) {
            // Counted up before use, so the first block holds 1. It goes on across refills, since
            // a repeated counter would repeat key stream.
            ++counter_;
            for (std::size_t i = 0; i < 8; ++i) {
                // Lowest byte first: counter 256 is stored as 00 01. The upper eight bytes of the
                // block stay zero.
                counters[b * kBlockBytes + i] = static_cast<std::uint8_t>(counter_ >> (8 * i));
            }
        }
        stream_.resize(counters.size());
        int written = 0;
        const int length = static_cast<int>(counters.size());
        if (EVP_EncryptUpdate(ctx_.get(), stream_.data(), &written, counters.data(), length) != 1) return false;
        used_ = 0;
        return true;
    }

    std::unique_ptr<EVP_CIPHER_CTX, CipherFreer> ctx_;
    // The number of the last block made.
    std::uint64_t counter_ = 0;
    std::vector<std::uint8_t> stream_;
    // Bytes of stream_ already spent; equal to its size when a refill is due.
    std::size_t used_ = 0;
};

namespace {

// An entry's stored bytes cut as a key length lays them out.
struct AesLayout {
    std::span<const std::uint8_t> salt, verifier, ciphertext, code;
};

// The salt is half as long as the key. With a 32-byte key the least size is 16 + 2 + 10 = 28
// bytes, which leaves an empty ciphertext. The spans point into `stored`.
std::optional<AesLayout> cut_stored(std::span<const std::uint8_t> stored, std::size_t key_bytes) {
    const std::size_t salt_bytes = key_bytes / 2;
    if (stored.size() < salt_bytes + kVerifierBytes + kCodeBytes) return std::nullopt;
    const std::size_t ciphertext_bytes = stored.size() - salt_bytes - kVerifierBytes - kCodeBytes;
    return AesLayout{stored.first(salt_bytes), stored.subspan(salt_bytes, kVerifierBytes),
                     stored.subspan(salt_bytes + kVerifierBytes, ciphertext_bytes), stored.last(kCodeBytes)};
}

// The keys derived from the password for this layout, once its verifier and authentication code
// have matched.
Result<WipingBuffer, WinZipAesError> authenticate(const AesLayout& layout, std::size_t key_bytes,
                                                  const WipingBuffer& password) {
    auto keys = derive_keys(password.span(), layout.salt, key_bytes);
    if (!keys) return unexpected(keys.error());
    // A cheap first test: about one wrong password in 65536 passes two bytes, so the
    // authentication code below still has to decide.
    if (CRYPTO_memcmp(keys->data() + 2 * key_bytes, layout.verifier.data(), kVerifierBytes) != 0) {
        return unexpected(WinZipAesError::WrongPassword);
    }
    const auto mac_key = keys->span().subspan(key_bytes, key_bytes);
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> mac{};
    unsigned mac_length = 0;
    if (!HMAC(EVP_sha1(), mac_key.data(), static_cast<int>(mac_key.size()), layout.ciphertext.data(),
              layout.ciphertext.size(), mac.data(), &mac_length) ||
        mac_length < kCodeBytes) {
        return unexpected(WinZipAesError::CipherFailed);
    }
    // The format keeps only the first 10 of the 20 bytes of HMAC-SHA1, computed over the
    // ciphertext and not the plain data.
    if (CRYPTO_memcmp(mac.data(), layout.code.data(), kCodeBytes) != 0) return unexpected(WinZipAesError::Unauthentic);
    return keys;
}

// Both verifier and code must match, as the verifier alone could match by chance. Each length
// tried costs a full key derivation; the one already tried and those the data is too short for are
// skipped.
bool fits_another_strength(std::span<const std::uint8_t> stored, std::size_t key_bytes, const WipingBuffer& password) {
    for (const std::size_t other : {16, 24, 32}) {
        const auto layout = other == key_bytes ? std::nullopt : cut_stored(stored, other);
        if (layout && authenticate(*layout, other, password)) return true;
    }
    return false;
}

}  // namespace

Result<std::vector<std::uint8_t>, WinZipAesError> decrypt_winzip_aes(std::span<const std::uint8_t> stored,
                                                                     std::size_t key_bytes,
                                                                     const WipingBuffer& password) {
    const auto layout = cut_stored(stored, key_bytes);
    if (!layout) return unexpected(WinZipAesError::TooShort);
    auto keys = authenticate(*layout, key_bytes, password);
    // Tried only after a verifier mismatch: another key length means another salt length, so the
    // verifier was read from the wrong place.
    if (!keys && keys.error() == WinZipAesError::WrongPassword && fits_another_strength(stored, key_bytes, password)) {
        return unexpected(WinZipAesError::StrengthMismatch);
    }
    if (!keys) return unexpected(keys.error());
    std::vector<std::uint8_t> plain(layout->ciphertext.begin(), layout->ciphertext.end());
    WinZipKeyStream stream;
    if (!stream.start(keys->span().first(key_bytes)) || !stream.apply(plain)) {
        return unexpected(WinZipAesError::CipherFailed);
    }
    return plain;
}

struct MacFreer {
    void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
};

// Defined here so that the header needs nothing from OpenSSL.
struct WinZipAesEncryption::Cipher {
    WinZipKeyStream stream;
    std::unique_ptr<EVP_MAC_CTX, MacFreer> mac;
};

// These four are defaulted here, where Cipher is complete, because unique_ptr must be able to
// delete it. A moved-from object has no cipher_, so encrypt() and finish() must not be called on
// it.
WinZipAesEncryption::WinZipAesEncryption() = default;
WinZipAesEncryption::WinZipAesEncryption(WinZipAesEncryption&&) noexcept = default;
WinZipAesEncryption& WinZipAesEncryption::operator=(WinZipAesEncryption&&) noexcept = default;
WinZipAesEncryption::~WinZipAesEncryption() = default;

Result<WinZipAesEncryption, WinZipAesError> WinZipAesEncryption::start(std::span<const std::uint8_t> password) {
    WinZipAesEncryption encryption;
    encryption.header_.resize(kEncryptionKeyBytes / 2 + kVerifierBytes);
    // A view into header_, so the random bytes land in the header directly. The salt must be new
    // for each entry: the counter starts at 1 every time, and the same keys would give the same
    // key stream.
    const auto salt = std::span(encryption.header_).first(kEncryptionKeyBytes / 2);
    if (!fill_random(salt)) return unexpected(WinZipAesError::CipherFailed);
    auto keys = derive_keys(password, salt, kEncryptionKeyBytes);
    if (!keys) return unexpected(keys.error());
    std::copy_n(keys->data() + 2 * kEncryptionKeyBytes, kVerifierBytes, encryption.header_.begin() + salt.size());

    encryption.cipher_ = std::make_unique<Cipher>();
    auto& cipher = *encryption.cipher_;
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    cipher.mac.reset(mac ? EVP_MAC_CTX_new(mac) : nullptr);
    // The context keeps its own reference to the algorithm, so this one can go; freeing null does
    // nothing.
    EVP_MAC_free(mac);
    char digest[] = "SHA1";
    // Length 0 tells OpenSSL to measure the terminated string itself.
    const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
    if (!cipher.stream.start(keys->span().first(kEncryptionKeyBytes)) || !cipher.mac ||
        EVP_MAC_init(cipher.mac.get(), keys->data() + kEncryptionKeyBytes, kEncryptionKeyBytes, parameters) != 1) {
        return unexpected(WinZipAesError::CipherFailed);
    }
    return encryption;
}

// Encrypts first, since the code covers the ciphertext. Pieces must come in the order they are
// stored. On false `data` may already be changed, so the entry cannot be continued.
bool WinZipAesEncryption::encrypt(std::span<std::uint8_t> data) {
    return cipher_->stream.apply(data) && EVP_MAC_update(cipher_->mac.get(), data.data(), data.size()) == 1;
}

// Call once, after the last piece: it closes the HMAC, whose first 10 bytes are the code.
Result<std::array<std::uint8_t, kWinZipAesCodeBytes>, WinZipAesError> WinZipAesEncryption::finish() {
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> mac{};
    std::size_t length = 0;
    if (EVP_MAC_final(cipher_->mac.get(), mac.data(), &length, mac.size()) != 1 || length < kWinZipAesCodeBytes) {
        return unexpected(WinZipAesError::CipherFailed);
    }
    std::array<std::uint8_t, kWinZipAesCodeBytes> code{};
    std::copy_n(mac.begin(), code.size(), code.begin());
    return code;
}

}  // namespace zv::util
