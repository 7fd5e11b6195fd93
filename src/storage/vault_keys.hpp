#pragma once
// The master key's protected copies and their set-up:
//   "master.key.dpapi"    the key protected for the current user (data protection's own output);
//   "master.key.recovery" 16-byte salt + envelope of the key under the recovery key's KEK (76 bytes).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_protection.hpp"
#include "storage/open_vault.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::storage {

// Dpapi on failure.
Result<std::vector<std::uint8_t>, VaultError> protect_master_key(platform::DataProtection& protection,
                                                                 std::span<const std::uint8_t> master_key);
Result<util::WipingBuffer, VaultError> unprotect_master_key(platform::DataProtection& protection,
                                                            std::span<const std::uint8_t> protected_key);

// First-run set-up: a new master key, both key files, the vault unlocked; returns the recovery
// key to show once. Refuses with AlreadyInitialized when a key file exists. Everything is computed
// before anything is written, and a failed second write removes the first file, so a failure
// leaves the vault not set up.
Result<std::string, VaultError> initialize_vault_keys(OpenVault& vault, platform::DataProtection& protection);

// Unlocks with the typed recovery key and renews "master.key.dpapi" for this user, then mends the
// library as opening an unlocked vault does (see library_repair.hpp). False when
// "master.key.recovery" does not exist; Crypto for a wrong key or a damaged file (nothing is
// changed then); Io, Dpapi as they occur.
Result<bool, VaultError> unlock_vault_with_recovery_key(OpenVault& vault, platform::DataProtection& protection,
                                                        std::string_view typed_key);

}  // namespace zv::storage
