/*
 * Keeps one index snapshot paired with the file version it belongs to, and works out a snapshot's
 * newest-first order on demand. The mutex covers both halves of the pair, so a lookup never sees a
 * new version with an old snapshot.
 */
#include "storage/library_index_cache.hpp"

#include <algorithm>
#include <numeric>

namespace zv::storage {

const std::vector<std::size_t>& LibraryIndexSnapshot::newest_first() const {
    std::call_once(order_once_, [this] {
        const auto& entries = index_.entries;
        // Positions are sorted, not entries: times "b", "c", "b" give 1, 0, 2.
        order_.resize(entries.size());
        std::iota(order_.begin(), order_.end(), std::size_t{0});
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::size_t a, std::size_t b) { return entries[a].updated_at > entries[b].updated_at; });
    });
    return order_;
}

SharedLibraryIndex LibraryIndexCache::find(const VaultFileVersion& version) const {
    const std::lock_guard lock(mutex_);
    // A cleared cache holds no version, which equals none asked for.
    return version_ == version ? snapshot_ : nullptr;
}

void LibraryIndexCache::keep(const VaultFileVersion& version, SharedLibraryIndex snapshot) {
    const std::lock_guard lock(mutex_);
    version_ = version;
    snapshot_ = std::move(snapshot);
}

void LibraryIndexCache::clear() {
    const std::lock_guard lock(mutex_);
    version_.reset();
    snapshot_.reset();
}

}  // namespace zv::storage
