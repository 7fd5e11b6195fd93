#pragma once
// The envelope of every encrypted vault file: 12-byte random nonce, AES-256-GCM ciphertext, 16-byte
// tag; no associated data, no header. An envelope is exactly 28 bytes longer than its plaintext.

#include <cstdint>
#include <span>
#include <vector>

#include "storage/vault_error.hpp"
#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::storage {

inline constexpr std::size_t kMasterKeyBytes = 32;

// Fails with Crypto (also for a key that is not 32 bytes).
Result<std::vector<std::uint8_t>, VaultError> encrypt_blob(std::span<const std::uint8_t> key,
                                                           std::span<const std::uint8_t> plaintext);
// Fails with Crypto for input too short to hold nonce and tag and for a tag that does not verify.
Result<util::WipingBuffer, VaultError> decrypt_blob(std::span<const std::uint8_t> key,
                                                    std::span<const std::uint8_t> envelope);

}  // namespace zv::storage
