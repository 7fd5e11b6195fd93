#pragma once
// Whole-file reads and atomic writes inside the vault, with the vault's error kinds.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "storage/vault_error.hpp"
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

// True when `path` names an existing entry; unreadable attributes count as absent.
bool entry_exists(const std::filesystem::path& path);

}  // namespace zv::storage
