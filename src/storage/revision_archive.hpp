#pragma once
// The archived versions of a guide in "revisions/<guide name>/": names, archiving and listing.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "storage/open_vault.hpp"

namespace zv::storage {

// At most this many archived versions are kept per guide.
inline constexpr std::size_t kKeptRevisions = 20;

// "<ms, 16 digits>.json.enc", or with `counter` > 0 "<ms>_<counter, at least 3 digits>.json.enc",
// so that names sort by archive time and, within one millisecond, by counter.
std::string revision_file_name(std::int64_t unix_ms, unsigned counter);

// The oldest revisions in `revisions_dir` (by name) that archiving one more version drops, so that
// kKeptRevisions stay; none when the folder cannot be listed.
std::vector<std::filesystem::path> revisions_dropped_by_archiving(const std::filesystem::path& revisions_dir);

// Copies `guide_file` into `revisions_dir` under the first free name for the current time, then
// deletes `dropped`. Best effort: a failure ends the step and is only answered (false), because
// archiving must never stop the guide itself from being saved; the older revisions stay unless the
// new one was archived.
bool archive_guide_file(const OpenVault& vault, const std::filesystem::path& guide_file,
                        const std::filesystem::path& revisions_dir, const std::vector<std::filesystem::path>& dropped,
                        const platform::Clock& clock);

}  // namespace zv::storage
