/*
 * Picks the vault folder from marker entries beside the program file, or builds it from an
 * environment variable or the temporary folder when there are none.
 */
#include "storage/vault_location.hpp"

#include "storage/vault_files.hpp"
#include "storage/vault_layout.hpp"

namespace zv::storage {

Result<VaultLocation, VaultError> resolve_vault_dir(bool disable_portable_mode, const platform::Environment& env) {
    const auto program = env.executable_path();
    const auto folder = program ? program->parent_path() : std::filesystem::path();
    // With an unknown program folder the markers would be looked up relative to the working
    // directory, so the empty case counts as unmarked.
    const bool marked = !folder.empty() && (entry_exists(folder / layout::kPortableMarker) ||
                                            entry_exists(folder / layout::kPortableVaultDir));
    if (!marked) return VaultLocation{resolve_installed_vault_dir(env), false};
    // Fails instead of falling back, so a marked copy never opens the installed vault.
    if (disable_portable_mode) return unexpected(VaultError::of(VaultErrorKind::PortableModeDisabled));
    return VaultLocation{folder / layout::kPortableVaultDir, true};
}

std::filesystem::path resolve_installed_vault_dir(const platform::Environment& env) {
    const auto local = env.variable("LOCALAPPDATA");
    const std::filesystem::path base = local && !local->empty() ? std::filesystem::path(*local) : env.temp_dir();
    return base / layout::kAppDir / layout::kInstalledVaultDir;
}

}  // namespace zv::storage
