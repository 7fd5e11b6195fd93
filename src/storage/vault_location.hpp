#pragma once
// Where the vault lies: beside the executable (portable) or under the user's local application data.

#include <filesystem>

#include "platform/environment.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::storage {

struct VaultLocation {
    std::filesystem::path path;
    bool portable = false;
};

// "portable.flag" or "vault" beside the program file selects "<program folder>/vault"; with
// `disable_portable_mode` such a marker fails with PortableModeDisabled. Otherwise the installed
// folder. Nothing is created.
Result<VaultLocation, VaultError> resolve_vault_dir(bool disable_portable_mode, const platform::Environment& env);

// LOCALAPPDATA (else the temporary folder) joined with "Zentrovale" and "vault". An empty
// LOCALAPPDATA counts as missing, as it does on Windows, rather than giving a relative folder.
std::filesystem::path resolve_installed_vault_dir(const platform::Environment& env);

}  // namespace zv::storage
