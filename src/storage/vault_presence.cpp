#include "storage/vault_presence.hpp"

#include <string>
#include <vector>

#include "storage/vault_layout.hpp"
#include "util/temporaries.hpp"

namespace zv::storage {
namespace {

// Removes what dead vault writes left in `folder`, one of the vault's own, while no other process has
// the vault open: folders of temporaries, also one whose write died before it could hold and mark it,
// and the loose temporary files that earlier builds' writes named (".<name>.<12 hex digits>.tmp").
// Nothing but the vault writes in these folders, so an entry of that form is the vault's own.
void remove_temporary_files(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> leftovers;
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (std::filesystem::directory_iterator entries(folder, error); !error && entries != end;
         entries.increment(error)) {
        std::error_code kind_error;
        const auto kind = entries->symlink_status(kind_error).type();
        const bool file_or_folder =
            kind == std::filesystem::file_type::regular || kind == std::filesystem::file_type::directory;
        if (file_or_folder && util::is_temporary_name(entries->path().filename().string())) {
            leftovers.push_back(entries->path());
        }
    }
    for (const auto& path : leftovers) std::filesystem::remove_all(path, error);
}

}  // namespace

Result<VaultPresence, VaultError> hold_vault_open(const std::filesystem::path& root) {
    const auto path = root / layout::kOpenLockFile;
    auto alone = util::FileLock::try_acquire(path);
    if (alone) {
        // Temporary files of revisions are made in the root, never below "revisions".
        remove_temporary_files(root);
        for (std::string_view dir : {layout::kGuidesDir, layout::kCapturesDir, layout::kHandbooksDir}) {
            remove_temporary_files(root / dir);
        }
        if (auto shared = alone->share(); !shared) return unexpected(VaultError::io(shared.error(), path));
        return VaultPresence{std::move(*alone), true};
    }
    auto shared = util::FileLock::acquire_shared(path);
    if (!shared) return unexpected(VaultError::io(shared.error(), path));
    return VaultPresence{std::move(*shared), false};
}

}  // namespace zv::storage
