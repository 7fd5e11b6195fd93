#include "storage/handbooks.hpp"

#include <algorithm>

#include "model/read_handbook.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_layout.hpp"
#include "storage/vault_paths.hpp"

namespace zv::storage {

namespace {

// Only this exact extension (after the last dot, which must not be the name's first character)
// marks a handbook file.
constexpr std::string_view kHandbookExtension = ".enc";

Result<model::HandbookDocument, VaultError> read_handbook_file(const OpenVault& vault,
                                                               const std::filesystem::path& file) {
    return read_encrypted_json(vault, file, model::parse_handbook_json);
}

}  // namespace

Result<model::HandbookDocument, VaultError> load_handbook(const OpenVault& vault, std::string_view handbook_id) {
    auto handbook = read_handbook_file(vault, handbook_file_path(vault, handbook_id));
    // A file copied over this one, or the file of another id with the same file name, holds another handbook.
    if (handbook && handbook->handbook_id != handbook_id) return unexpected(foreign_item_error(handbook->handbook_id));
    return handbook;
}

Result<void, VaultError> store_handbook(const OpenVault& vault, const model::HandbookDocument& handbook) {
    if (auto key = vault.master_key(); !key) return unexpected(key.error());
    if (auto created = create_vault_folder(vault.path(layout::kHandbooksDir)); !created) return created;
    std::string text = model::write_handbook_json(handbook);
    return write_encrypted_text(vault, handbook_file_path(vault, handbook.handbook_id), text);
}

Result<std::vector<model::HandbookListItem>, VaultError> collect_handbook_summaries(const OpenVault& vault) {
    if (auto key = vault.master_key(); !key) return unexpected(key.error());
    const auto dir = vault.path(layout::kHandbooksDir);
    std::vector<model::HandbookListItem> rows;
    if (!entry_exists(dir)) return rows;

    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    // A failed step ends the iteration with `ec` set, which fails the whole list.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != kHandbookExtension) continue;
        // Damaged or foreign files (a folder named like a handbook too) are left out silently.
        auto handbook = read_handbook_file(vault, it->path());
        // A handbook whose own file has another name was copied here: it is listed from its own file.
        const bool own_file =
            handbook && handbook_file_path(vault, handbook->handbook_id).filename() == it->path().filename();
        if (own_file) rows.push_back(model::make_handbook_list_item(*handbook));
    }
    if (ec) return unexpected(VaultError::io(ec, dir));
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.updated_at > b.updated_at; });
    return rows;
}

Result<void, VaultError> remove_handbook(const OpenVault& vault, std::string_view handbook_id) {
    if (auto key = vault.master_key(); !key) return unexpected(key.error());
    return remove_vault_file(handbook_file_path(vault, handbook_id));
}

}  // namespace zv::storage
