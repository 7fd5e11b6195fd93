#pragma once
// The library index as this process last read or wrote it, kept decrypted and parsed for as long as
// the file on disk is the version it came from, so that listing, searching and storing do not read,
// decrypt and parse the whole index on every call. Callers check the file's version under the
// vault's shared-files lock, so a version that another process wrote is always seen.

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "model/library.hpp"
#include "storage/vault_files.hpp"

namespace zv::storage {

// One version of the index, never changed once made.
class LibraryIndexSnapshot {
public:
    explicit LibraryIndexSnapshot(model::LibraryIndexFile index) : index_(std::move(index)) {}

    const model::LibraryIndexFile& index() const { return index_; }
    // The positions of the entries sorted by their update time text, greatest first; entries with
    // equal texts keep their index order. Worked out on the first call only.
    const std::vector<std::size_t>& newest_first() const;

private:
    model::LibraryIndexFile index_;
    mutable std::once_flag order_once_;
    mutable std::vector<std::size_t> order_;
};

using SharedLibraryIndex = std::shared_ptr<const LibraryIndexSnapshot>;

class LibraryIndexCache {
public:
    // The snapshot kept for `version`, or none when the file has changed since (or nothing is kept).
    SharedLibraryIndex find(const VaultFileVersion& version) const;
    void keep(const VaultFileVersion& version, SharedLibraryIndex snapshot);
    void clear();

private:
    mutable std::mutex mutex_;
    std::optional<VaultFileVersion> version_;
    SharedLibraryIndex snapshot_;
};

}  // namespace zv::storage
