/*
 * Reads and rewrites the encrypted library index through a per-vault cache keyed by the file's
 * version. A public call takes the shared-files lock once and holds it until it returns, and the
 * `_locked` helpers rely on that. A read asks for the file's version first and decrypts only when
 * the cache has no snapshot for it; a write puts what it wrote into the cache. Snapshots are
 * shared and const, so changes are made on a copy.
 */
#include "storage/library_index.hpp"

#include <algorithm>

#include "model/read_library.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_layout.hpp"

namespace zv::storage {

namespace {

// The lock is taken only once the key is known to be there: a vault without it touches nothing.
Result<util::FileLock, VaultError> lock_index(const OpenVault& vault) {
    if (auto key = vault.master_key(); !key) return unexpected(key.error());
    return lock_shared_files(vault.root());
}

// Under the shared-files lock.
Result<SharedLibraryIndex, VaultError> read_index_locked(const OpenVault& vault) {
    const auto file = vault.path(layout::kLibraryIndexFile);
    auto version = vault_file_version(file);
    if (!version && version.error().kind == VaultErrorKind::NotFound) {
        // Not kept in the cache: a missing file has no version to keep it under.
        return std::make_shared<const LibraryIndexSnapshot>(model::LibraryIndexFile{});
    }
    if (!version) return unexpected(std::move(version).error());
    if (auto kept = vault.library_index_cache().find(*version)) return kept;

    auto index = read_encrypted_json(vault, file, model::parse_library_index_json);
    if (!index) return unexpected(std::move(index).error());
    auto snapshot = std::make_shared<const LibraryIndexSnapshot>(std::move(*index));
    // The version was taken before the read, and the lock held across both keeps them a matching
    // pair.
    vault.library_index_cache().keep(*version, snapshot);
    return snapshot;
}

// Under the shared-files lock. The index written becomes the one kept, so the next read of this
// process finds it without reading the file.
Result<void, VaultError> write_index_locked(const OpenVault& vault, model::LibraryIndexFile index) {
    const auto file = vault.path(layout::kLibraryIndexFile);
    auto& cache = vault.library_index_cache();
    std::string text = model::write_library_index(index);
    if (auto written = write_encrypted_text(vault, file, text); !written) {
        // After a failed write the file's state is uncertain, so the next read has to go to the
        // disk.
        cache.clear();
        return written;
    }
    if (auto version = vault_file_version(file)) {
        cache.keep(*version, std::make_shared<const LibraryIndexSnapshot>(std::move(index)));
    } else {
        // The index is already written, so this still counts as success; only the shortcut for the
        // next read is lost.
        cache.clear();
    }
    return {};
}

}  // namespace

Result<SharedLibraryIndex, VaultError> read_library_index(const OpenVault& vault) {
    const auto lock = lock_index(vault);
    if (!lock) return unexpected(lock.error());
    return read_index_locked(vault);
}

Result<model::LibraryIndexFile, VaultError> load_library_index(const OpenVault& vault) {
    auto index = read_library_index(vault);
    if (!index) return unexpected(std::move(index).error());
    return (*index)->index();
}

Result<void, VaultError> store_library_index(const OpenVault& vault, const model::LibraryIndexFile& index) {
    const auto lock = lock_index(vault);
    if (!lock) return unexpected(lock.error());
    return write_index_locked(vault, index);
}

Result<void, VaultError> change_library_index(const OpenVault& vault,
                                              const std::function<bool(model::LibraryIndexFile&)>& change) {
    // One lock spans the read and the write. With a separate load and store, a change another
    // process made in between would be overwritten.
    const auto lock = lock_index(vault);
    if (!lock) return unexpected(lock.error());
    auto current = read_index_locked(vault);
    if (!current) return unexpected(std::move(current).error());
    model::LibraryIndexFile index = (*current)->index();
    // On false the altered copy is dropped, and file and cache stay as they were.
    if (!change(index)) return {};
    return write_index_locked(vault, std::move(index));
}

Result<void, VaultError> replace_index_entry(const OpenVault& vault, std::string_view guide_id,
                                             const model::VaultGuideSummary* replacement) {
    return change_library_index(vault, [&](model::LibraryIndexFile& index) {
        // Entries A, B, A with a replacement for A become B, A; with a null replacement only B is
        // left.
        std::erase_if(index.entries, [&](const model::VaultGuideSummary& e) { return e.guide_id == guide_id; });
        if (replacement) index.entries.push_back(*replacement);
        return true;
    });
}

}  // namespace zv::storage
