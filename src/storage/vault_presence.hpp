#pragma once
// Every process that has the vault open holds a shared lock on "vault.open.lock" for as long as it
// keeps it open. A process that opens the vault and finds no other holding that lock knows that the
// folders of temporaries of vault writes lying there (see util/atomic_file.hpp), and the loose
// temporary files that earlier builds' writes named, were left by processes that died while
// writing: no running process can be writing them.

#include <filesystem>

#include "storage/vault_error.hpp"
#include "util/file_lock.hpp"
#include "util/result.hpp"

namespace zv::storage {

struct VaultPresence {
    util::FileLock lock;  // dropped when the vault is closed
    bool alone = false;   // no other process had the vault open
};

// Holds the vault in `root` open for this process until the lock is dropped (or the process ends);
// when no other process has it open, removes the leftover temporary files of the root and its data
// folders first. Io when the lock file cannot be opened.
Result<VaultPresence, VaultError> hold_vault_open(const std::filesystem::path& root);

}  // namespace zv::storage
