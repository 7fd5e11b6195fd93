#pragma once
// The library index "library.index.enc": one summary per stored guide, in the order of the stores.
// Each vault keeps the version it last read or wrote in memory, decrypted and parsed, and reads the
// file again only when another version has replaced it; the version is checked under the lock that
// every process on the vault takes before it changes the index.

#include <functional>
#include <string_view>

#include "model/library.hpp"
#include "storage/library_index_cache.hpp"
#include "storage/open_vault.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::storage {

// The index as the file holds it now, shared with the vault's cache: no copy is made while the file
// is unchanged. A missing file is an empty index. NotInitialized, Io, Crypto, Json.
Result<SharedLibraryIndex, VaultError> read_library_index(const OpenVault& vault);

// A copy of the index, for callers that change it. The errors of read_library_index.
Result<model::LibraryIndexFile, VaultError> load_library_index(const OpenVault& vault);

// Replaces the index file. NotInitialized, Crypto, Io.
Result<void, VaultError> store_library_index(const OpenVault& vault, const model::LibraryIndexFile& index);

// Gives `change` a copy of the index to alter and stores it when `change` returns true, while other
// processes on the vault wait from the load to the store. Errors of locking, loading and storing pass
// through.
Result<void, VaultError> change_library_index(const OpenVault& vault,
                                              const std::function<bool(model::LibraryIndexFile&)>& change);

// Drops every entry of `guide_id` (compared exactly, not sanitised) and stores the index, also when
// nothing was dropped; a non-null `replacement` is appended at the end. Other processes on the vault
// wait from the load to the store. Errors of locking, loading and storing pass through.
Result<void, VaultError> replace_index_entry(const OpenVault& vault, std::string_view guide_id,
                                             const model::VaultGuideSummary* replacement);

}  // namespace zv::storage
