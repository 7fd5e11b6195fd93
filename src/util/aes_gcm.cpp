/*
 * Seals and opens whole buffers with AES-256-GCM through OpenSSL. Both directions check their
 * sizes, let one helper set up the context with key, nonce and AAD, then run a single update and a
 * final step. Sealing writes the nonce, ciphertext and tag straight into one output vector, and
 * opening cuts the same layout apart again. Opening needs the same key and AAD as sealing, or the
 * tag does not verify.
 */
#include "util/aes_gcm.hpp"

#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "util/secure_random.hpp"

namespace zv::util {

namespace {

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// OpenSSL counts lengths in int; whole files larger than that are refused rather than truncated.
bool fits_int(std::size_t n) { return n <= static_cast<std::size_t>(INT_MAX); }

// Starts an AES-256-GCM context for encrypting or decrypting with the 12-byte nonce and the AAD.
CipherContext start(bool encrypt, std::span<const std::uint8_t> key, std::span<const std::uint8_t> nonce,
                    std::span<const std::uint8_t> aad) {
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return nullptr;
    const auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
    int out_len = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce loaded, since the length has to be known by then. The null output pointer makes
    // the update take its input as AAD, which is authenticated but not encrypted.
    const bool ok =
        init(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) == 1 &&
        init(ctx.get(), nullptr, nullptr, key.data(), nonce.data()) == 1 && fits_int(aad.size()) &&
        (aad.empty() || EVP_CipherUpdate(ctx.get(), nullptr, &out_len, aad.data(), static_cast<int>(aad.size())) == 1);
    return ok ? std::move(ctx) : nullptr;
}

}  // namespace

Result<std::vector<std::uint8_t>, GcmError> gcm_seal(std::span<const std::uint8_t> key,
                                                     std::span<const std::uint8_t> plaintext,
                                                     std::span<const std::uint8_t> aad) {
    // OpenSSL gets only a pointer to the key and reads 32 bytes from it, so a shorter span would
    // be read past its end.
    if (key.size() != kAesKeyBytes) return unexpected(GcmError::BadKey);
    if (!fits_int(plaintext.size())) return unexpected(GcmError::CipherFailed);
    // For 100 bytes of plaintext this is 128 bytes: nonce at 0, ciphertext at 12, tag at 112.
    std::vector<std::uint8_t> sealed(plaintext.size() + kGcmOverheadBytes);
    // A view into the output, so drawing the nonce also stores it there.
    const auto nonce = std::span(sealed).first(kGcmNonceBytes);
    if (!fill_random(nonce)) return unexpected(GcmError::NoRandom);

    CipherContext ctx = start(true, key, nonce, aad);
    if (!ctx) return unexpected(GcmError::CipherFailed);
    std::uint8_t* out = sealed.data() + kGcmNonceBytes;
    int len = 0;
    int final_len = 0;
    // GCM ciphertext is as long as its plaintext, and the tag can be fetched only after the final
    // step.
    if (EVP_EncryptUpdate(ctx.get(), out, &len, plaintext.data(), static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out + len, &final_len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagBytes), out + plaintext.size()) !=
            1) {
        return unexpected(GcmError::CipherFailed);
    }
    return sealed;
}

Result<WipingBuffer, GcmError> gcm_open(std::span<const std::uint8_t> key, std::span<const std::uint8_t> sealed,
                                        std::span<const std::uint8_t> aad) {
    if (key.size() != kAesKeyBytes) return unexpected(GcmError::BadKey);
    // Keeps the subtraction below from wrapping around; exactly 28 bytes leave n = 0, an empty
    // plaintext.
    if (sealed.size() < kGcmOverheadBytes) return unexpected(GcmError::TooShort);
    const std::size_t n = sealed.size() - kGcmOverheadBytes;
    if (!fits_int(n)) return unexpected(GcmError::CipherFailed);
    const auto nonce = sealed.first(kGcmNonceBytes);
    const auto ciphertext = sealed.subspan(kGcmNonceBytes, n);
    // OpenSSL takes the expected tag through a non-const pointer; it only reads it.
    std::uint8_t tag[kGcmTagBytes];
    std::copy(sealed.end() - kGcmTagBytes, sealed.end(), tag);

    CipherContext ctx = start(false, key, nonce, aad);
    if (!ctx) return unexpected(GcmError::CipherFailed);
    WipingBuffer plaintext(n);
    int len = 0;
    int final_len = 0;
    if (EVP_DecryptUpdate(ctx.get(), plaintext.data(), &len, ciphertext.data(), static_cast<int>(n)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagBytes), tag) != 1) {
        return unexpected(GcmError::CipherFailed);
    }
    // The tag is compared only here, so the bytes decrypted above are unverified until this
    // succeeds.
    if (EVP_DecryptFinal_ex(ctx.get(), plaintext.data() + len, &final_len) != 1) {
        return unexpected(GcmError::Unauthentic);  // `plaintext` is wiped as it goes out of scope
    }
    return plaintext;
}

}  // namespace zv::util
