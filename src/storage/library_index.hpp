#pragma once
// The library index "library.index.enc": one summary per stored guide, in the order of the stores.

#include <string_view>

#include "model/library.hpp"
#include "storage/open_vault.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::storage {

// A missing file is an empty index. NotInitialized, Io, Crypto, Json.
Result<model::LibraryIndexFile, VaultError> load_library_index(const OpenVault& vault);

// Replaces the index file. NotInitialized, Crypto, Io.
Result<void, VaultError> store_library_index(const OpenVault& vault, const model::LibraryIndexFile& index);

// Drops every entry of `guide_id` (compared exactly, not sanitised) and stores the index, also when
// nothing was dropped; a non-null `replacement` is appended at the end. Other processes on the vault
// wait from the load to the store. Errors of locking, loading and storing pass through.
Result<void, VaultError> replace_index_entry(const OpenVault& vault, std::string_view guide_id,
                                             const model::VaultGuideSummary* replacement);

}  // namespace zv::storage
