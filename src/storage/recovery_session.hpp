#pragma once
// The recovery copy "recovery_session.enc": the guide being recorded, saved after every recorded
// step so that an interrupted recording can be brought back. There is at most one.

#include "model/guide.hpp"
#include "storage/open_vault.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::storage {

// Whether the file exists; needs no key and never fails.
bool has_recovery_session(const OpenVault& vault);

// NotInitialized, NotFound, Io, Crypto, Json.
Result<model::GuideDocument, VaultError> load_recovery_session(const OpenVault& vault);

// Replaces the copy. A guide holding a NaN or infinite number is refused with Json.
Result<void, VaultError> store_recovery_session(const OpenVault& vault, const model::GuideDocument& guide);

// Deletes the copy; needs no key, and a missing file is no error. With the key, the pictures it
// names are noted first (see change_records.hpp).
Result<void, VaultError> remove_recovery_session(const OpenVault& vault);

}  // namespace zv::storage
