#pragma once
// Handbooks in the vault: "handbooks/<name>.json.enc", one encrypted file each. Every operation
// needs the master key and refuses with NotInitialized before touching the disk.

#include <string_view>
#include <vector>

#include "model/handbook.hpp"
#include "storage/open_vault.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::storage {

// NotFound for a handbook without a file; Io, Crypto, Json for one that cannot be read or holds
// another handbook.
Result<model::HandbookDocument, VaultError> load_handbook(const OpenVault& vault, std::string_view handbook_id);

// Writes the handbook under its own id, creating the "handbooks" folder on first use.
Result<void, VaultError> store_handbook(const OpenVault& vault, const model::HandbookDocument& handbook);

// One row per readable handbook file, most recently updated first (ties keep the listing order).
// Files not ending in ".enc" are skipped, and so are files that cannot be read, decrypted or
// parsed and files holding a handbook whose own file name is another; only a failing folder listing fails the call (Io). No folder: an empty list.
Result<std::vector<model::HandbookListItem>, VaultError> collect_handbook_summaries(const OpenVault& vault);

// Deletes the handbook's file; a missing file is no error.
Result<void, VaultError> remove_handbook(const OpenVault& vault, std::string_view handbook_id);

}  // namespace zv::storage
