#pragma once
// The recovery key: six groups of four characters from a 31-letter alphabet, joined by "-", and
// the key-encryption key derived from it with Argon2id.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "storage/vault_error.hpp"
#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::storage {

// Digits 2 to 9 and the upper-case letters without I, L and O.
inline constexpr std::string_view kRecoveryKeyAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr std::size_t kRecoveryKeyGroups = 6;
inline constexpr std::size_t kRecoveryKeyGroupLength = 4;
inline constexpr std::size_t kRecoverySaltBytes = 16;

// Argon2id parameters of the key-encryption key.
inline constexpr std::uint32_t kKekMemoryKib = 19456;
inline constexpr std::uint32_t kKekPasses = 2;
inline constexpr std::uint32_t kKekLanes = 1;
inline constexpr std::size_t kKekBytes = 32;

// One character per byte: the alphabet letter at (byte modulo 31).
std::string encode_recovery_key_group(std::span<const std::uint8_t> bytes);

// A new key from 24 random bytes, e.g. "7KQ2-MZ9A-...". Fails with Crypto only when the random
// generator fails.
Result<std::string, VaultError> generate_recovery_key();

// The typed key as it is fed to the derivation: Unicode white space trimmed at both ends, every
// "-" removed, full Unicode upper-case mapping. Fails with Crypto for text that is not UTF-8.
Result<util::WipingBuffer, VaultError> normalize_recovery_key(std::string_view typed);

// Argon2id v0x13 (19456 KiB, 2 passes, 1 lane) over the normalised key and the salt: 32 bytes.
Result<util::WipingBuffer, VaultError> derive_recovery_kek(std::string_view typed, std::span<const std::uint8_t> salt);

}  // namespace zv::storage
