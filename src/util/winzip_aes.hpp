#pragma once
// Decrypting one WinZip AES entry of a ZIP archive from its stored bytes: salt, password verifier,
// AES-CTR ciphertext and the 10-byte HMAC-SHA1 authentication code, which is checked before any
// byte is decrypted.

#include <cstdint>
#include <span>
#include <vector>

#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::util {

enum class WinZipAesError {
    WrongPassword,  // the password verifier does not match
    Unauthentic,    // the authentication code does not match: a wrong password or damaged data
    TooShort,       // fewer bytes than salt, verifier and code take
    CipherFailed,   // the cipher library failed
};

// `key_bytes` is 16, 24 or 32 (AES-128, -192, -256). The result is the entry's data as stored
// inside the encryption: still compressed when the entry is.
Result<std::vector<std::uint8_t>, WinZipAesError> decrypt_winzip_aes(std::span<const std::uint8_t> stored,
                                                                    std::size_t key_bytes,
                                                                    const WipingBuffer& password);

}  // namespace zv::util
