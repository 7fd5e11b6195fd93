#include "storage/recovery_session.hpp"

#include "model/read_guide.hpp"
#include "storage/change_records.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/guide_json.hpp"
#include "storage/named_pictures.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_layout.hpp"

namespace zv::storage {

bool has_recovery_session(const OpenVault& vault) { return entry_exists(vault.path(layout::kRecoverySessionFile)); }

Result<model::GuideDocument, VaultError> load_recovery_session(const OpenVault& vault) {
    return read_encrypted_json(vault, vault.path(layout::kRecoverySessionFile),
                               [](std::string_view text) { return model::read_guide_document(text); });
}

Result<void, VaultError> store_recovery_session(const OpenVault& vault, const model::GuideDocument& guide) {
    if (auto key = vault.master_key(); !key) return unexpected(key.error());
    const auto file = vault.path(layout::kRecoverySessionFile);
    auto text = write_stored_guide_json(guide, stored_plaintext_size(file));
    if (!text) return unexpected(text.error());
    return write_encrypted_text(vault, file, *text);
}

Result<void, VaultError> remove_recovery_session(const OpenVault& vault) {
    // A picture only the copy names (its step's guide was never stored) goes as what a save stops
    // naming does; a copy that cannot be read or noted costs at most the pictures it alone named.
    if (auto copy = load_recovery_session(vault)) {
        (void)vault.picture_notes().note(vault, copy->guide_id, pictures_named_by(*copy));
    }
    return remove_vault_file(vault.path(layout::kRecoverySessionFile));
}

}  // namespace zv::storage
