/*
 * Puts the application state together at start. The policy is read first because it decides both
 * whether a portable folder is allowed and whether a deep link is taken. The vault is then opened
 * in the chosen folder, and the results move into the shared state.
 */
#include "commands/app_state.hpp"

#include "commands/system/deep_link.hpp"
#include "exporter/ooxml/xlsx_picture_folder.hpp"
#include "policy/enforced_policy.hpp"
#include "storage/vault_location.hpp"
#include "util/unicode_text.hpp"

namespace zv::commands {

// The handle itself is never null after construction: without an open vault it points to a lock
// around an empty optional, so users must test the optional under the lock.
AppState::AppState(PlatformServices services, std::string vault_path, bool is_portable,
                   std::optional<storage::OpenVault> vault, std::optional<std::string> pending_deep_link)
    : platform(services), vault_path(std::move(vault_path)), is_portable(is_portable),
      vault_handle(std::make_shared<Locked<std::optional<storage::OpenVault>>>(std::move(vault))),
      pending_deep_link(std::move(pending_deep_link)), current_settings(model::default_app_settings()) {}

std::shared_ptr<AppState> build_app_state(PlatformServices services, std::span<const std::string> arguments) {
    // What a workbook export killed part-way left among the system's temporary files.
    exporter::remove_abandoned_xlsx_picture_folders();
    const policy::EnforcedPolicy policy = policy::lookup_enforced_policy(services.registry);

    // A portable marker that the policy refuses falls back to the installed folder.
    auto location = storage::resolve_vault_dir(policy.disablePortableMode, services.environment);
    if (!location) location = storage::VaultLocation{storage::resolve_installed_vault_dir(services.environment), false};

    std::optional<storage::OpenVault> vault;
    // A failed opening is no error here: the vault stays empty, while the state still carries the
    // folder's path.
    if (auto opened = storage::open_vault(location->path, location->portable, services.data_protection)) {
        vault.emplace(std::move(opened).value());
    }

    std::optional<std::string> deep_link;
    // With the scheme disabled the arguments are not searched, so no link is left pending.
    if (!policy.disableUrlScheme) deep_link = first_deep_link_ticket(arguments);

    return std::make_shared<AppState>(services, util::utf8_lossy(location->path.native()), location->portable,
                                      std::move(vault), std::move(deep_link));
}

}  // namespace zv::commands
