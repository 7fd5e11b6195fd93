#include "storage/library_index.hpp"

#include <algorithm>

#include "model/read_library.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_layout.hpp"

namespace zv::storage {

Result<model::LibraryIndexFile, VaultError> load_library_index(const OpenVault& vault) {
    auto index = read_encrypted_json(vault, vault.path(layout::kLibraryIndexFile), model::parse_library_index_json);
    if (!index && index.error().kind == VaultErrorKind::NotFound) return model::LibraryIndexFile{};
    return index;
}

Result<void, VaultError> store_library_index(const OpenVault& vault, const model::LibraryIndexFile& index) {
    std::string text = model::write_library_index(index);
    return write_encrypted_text(vault, vault.path(layout::kLibraryIndexFile), text);
}

Result<void, VaultError> replace_index_entry(const OpenVault& vault, std::string_view guide_id,
                                             const model::VaultGuideSummary* replacement) {
    const auto lock = lock_shared_files(vault.root());
    if (!lock) return unexpected(lock.error());
    auto index = load_library_index(vault);
    if (!index) return unexpected(index.error());
    std::erase_if(index->entries, [&](const model::VaultGuideSummary& e) { return e.guide_id == guide_id; });
    if (replacement) index->entries.push_back(*replacement);
    return store_library_index(vault, *index);
}

}  // namespace zv::storage
