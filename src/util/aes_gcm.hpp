#pragma once
// AES-256-GCM with a 96-bit nonce and a 16-byte tag, over whole buffers. The sealed form is
// nonce || ciphertext || tag, so it is exactly 28 bytes longer than the plaintext.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::util {

inline constexpr std::size_t kAesKeyBytes = 32;
inline constexpr std::size_t kGcmNonceBytes = 12;
inline constexpr std::size_t kGcmTagBytes = 16;
inline constexpr std::size_t kGcmOverheadBytes = kGcmNonceBytes + kGcmTagBytes;

// Why a seal or open failed; callers map it onto their own error kinds.
enum class GcmError {
    BadKey,        // key not 32 bytes
    NoRandom,      // the nonce could not be drawn
    TooShort,      // sealed input shorter than its nonce, or its rest shorter than the tag
    Unauthentic,   // the tag does not verify (wrong key, damaged or foreign data)
    CipherFailed,  // the cipher library failed
};

// Encrypts under a fresh random nonce.
Result<std::vector<std::uint8_t>, GcmError> gcm_seal(std::span<const std::uint8_t> key,
                                                     std::span<const std::uint8_t> plaintext,
                                                     std::span<const std::uint8_t> aad = {});

// Decrypts nonce || ciphertext || tag; the plaintext only ever leaves in a wiping buffer.
Result<WipingBuffer, GcmError> gcm_open(std::span<const std::uint8_t> key, std::span<const std::uint8_t> sealed,
                                        std::span<const std::uint8_t> aad = {});

}  // namespace zv::util
