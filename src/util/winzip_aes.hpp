#pragma once
// One WinZip AES entry of a ZIP archive, stored as salt, password verifier, AES-CTR ciphertext and
// the 10-byte HMAC-SHA1 authentication code: decrypted whole (the code checked before any byte is
// decrypted), or encrypted piece by piece as it is written.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::util {

enum class WinZipAesError {
    WrongPassword,  // the password verifier does not match
    StrengthMismatch,  // the data fits another key length than the one named: a damaged header
    Unauthentic,    // the authentication code does not match: a wrong password or damaged data
    TooShort,       // fewer bytes than salt, verifier and code take
    CipherFailed,   // the cipher library failed
};

// `key_bytes` is 16, 24 or 32 (AES-128, -192, -256). The result is the entry's data as stored
// inside the encryption: still compressed when the entry is. When the password's verifier does not
// match, the other key lengths are tried: data that passes its verifier and authentication code
// under one of them was encrypted with it, and only the header naming the strength is wrong.
Result<std::vector<std::uint8_t>, WinZipAesError> decrypt_winzip_aes(std::span<const std::uint8_t> stored,
                                                                     std::size_t key_bytes,
                                                                     const WipingBuffer& password);

inline constexpr std::size_t kWinZipAesCodeBytes = 10;

// Encrypts one entry's stored data with AES-256 under a fresh random salt: header() goes first,
// then each piece as encrypt() turned it, in order, then the code of finish().
class WinZipAesEncryption {
public:
    static Result<WinZipAesEncryption, WinZipAesError> start(std::span<const std::uint8_t> password);
    WinZipAesEncryption(WinZipAesEncryption&&) noexcept;
    WinZipAesEncryption& operator=(WinZipAesEncryption&&) noexcept;
    ~WinZipAesEncryption();

    // The salt and the password verifier.
    std::span<const std::uint8_t> header() const { return header_; }
    // Encrypts `data` in place.
    bool encrypt(std::span<std::uint8_t> data);
    // The authentication code of everything encrypted.
    Result<std::array<std::uint8_t, kWinZipAesCodeBytes>, WinZipAesError> finish();

private:
    struct Cipher;  // the key stream and the authentication code's state
    WinZipAesEncryption();
    std::vector<std::uint8_t> header_;
    std::unique_ptr<Cipher> cipher_;
};

}  // namespace zv::util
