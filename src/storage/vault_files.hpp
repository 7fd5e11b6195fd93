#pragma once
// Whole-file reads and atomic writes inside the vault, with the vault's error kinds.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "storage/vault_error.hpp"
#include "util/aes_gcm.hpp"
#include "util/file_lock.hpp"
#include "util/result.hpp"

namespace zv::storage {

// A missing file gives NotFound; any other failure Io.
Result<std::vector<std::uint8_t>, VaultError> read_vault_file(const std::filesystem::path& path);

// Creates or replaces `target` atomically, readable by the owner only; failure: Io. The temporary
// file lies beside the target, except below "revisions", where every file counts as a revision:
// there it is made in the vault root.
Result<void, VaultError> write_vault_file(const std::filesystem::path& root, const std::filesystem::path& target,
                                          std::span<const std::uint8_t> bytes);

// Deletes the file; a missing file is no error. Io on failure.
Result<void, VaultError> remove_vault_file(const std::filesystem::path& path);

// Creates `dir` and its missing parents, each readable by the owner only (0700), so that other users
// cannot list what the vault holds. Io on failure.
Result<void, VaultError> create_vault_folder(const std::filesystem::path& dir);

// Narrows an existing folder of this user to 0700 (vaults made before folders were private); folders
// of other users and failures are left alone.
void make_vault_folder_private(const std::filesystem::path& dir);

// Held while one step reads, changes and writes back a file that every process on this vault
// shares (the library index, the key files), so that a second process running at the same time
// waits instead of writing back a copy without the first one's change. Io when the lock file in
// `root` cannot be opened.
Result<util::FileLock, VaultError> lock_shared_files(const std::filesystem::path& root);

// One version of an encrypted vault file, told apart from every other without reading it whole:
// the file the name leads to, its size and times, and the first and last bytes of its envelope
// (the random nonce and the tag). Files are only ever replaced, never written in place, and every
// write draws a fresh nonce, so an equal version means equal content.
struct VaultFileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    std::array<std::uint8_t, util::kGcmOverheadBytes> envelope_ends{};
    bool operator==(const VaultFileVersion&) const = default;
};

// The version of the file at `path` as it stands: NotFound for a missing file, Io otherwise.
Result<VaultFileVersion, VaultError> vault_file_version(const std::filesystem::path& path);

// True when `path` names an existing entry; unreadable attributes count as absent.
bool entry_exists(const std::filesystem::path& path);

// The regular files in `dir`, sorted by name ascending (byte order). Entries whose kind cannot be
// read are skipped, subfolders ignored. Io when the folder cannot be listed.
Result<std::vector<std::filesystem::path>, VaultError> list_folder_files(const std::filesystem::path& dir);

}  // namespace zv::storage
