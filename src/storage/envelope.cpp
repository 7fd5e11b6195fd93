/*
 * Seals and opens vault envelopes by passing key and bytes to the AES-GCM functions, and turns
 * each of their errors into a Crypto error whose text tells the cause.
 */
#include "storage/envelope.hpp"

#include "util/aes_gcm.hpp"

namespace zv::storage {

namespace {

VaultError cipher_error(util::GcmError error) {
    // Without a default label, a compiler that warns about unhandled enumerators can point out a
    // new GcmError here; CipherFailed leaves the switch for the general message below.
    switch (error) {
        case util::GcmError::BadKey: return VaultError::of(VaultErrorKind::Crypto, "key is not 32 bytes");
        case util::GcmError::NoRandom: return VaultError::of(VaultErrorKind::Crypto, "no random nonce");
        case util::GcmError::TooShort: return VaultError::of(VaultErrorKind::Crypto, "envelope too short");
        case util::GcmError::Unauthentic: return VaultError::of(VaultErrorKind::Crypto, "tag does not verify");
        case util::GcmError::CipherFailed: break;
    }
    return VaultError::of(VaultErrorKind::Crypto, "cipher failed");
}

}  // namespace

Result<std::vector<std::uint8_t>, VaultError> encrypt_blob(std::span<const std::uint8_t> key,
                                                           std::span<const std::uint8_t> plaintext) {
    auto sealed = util::gcm_seal(key, plaintext);
    if (!sealed) return unexpected(cipher_error(sealed.error()));
    // *sealed is an lvalue, so without std::move the return would copy the whole ciphertext.
    return std::move(*sealed);
}

Result<util::WipingBuffer, VaultError> decrypt_blob(std::span<const std::uint8_t> key,
                                                    std::span<const std::uint8_t> envelope) {
    auto plain = util::gcm_open(key, envelope);
    if (!plain) return unexpected(cipher_error(plain.error()));
    return std::move(*plain);
}

}  // namespace zv::storage
