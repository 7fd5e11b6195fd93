#include "storage/revision_archive.hpp"

#include <unistd.h>

#include <cstdio>

#include "storage/vault_files.hpp"
#include "storage/vault_layout.hpp"
#include "util/atomic_file.hpp"

namespace zv::storage {

std::string revision_file_name(std::int64_t unix_ms, unsigned counter) {
    char stem[48];
    const int n = counter == 0
                      ? std::snprintf(stem, sizeof stem, "%016lld", static_cast<long long>(unix_ms))
                      : std::snprintf(stem, sizeof stem, "%016lld_%03u", static_cast<long long>(unix_ms), counter);
    std::string name(stem, static_cast<std::size_t>(n));
    name.append(layout::kJsonFileSuffix);
    return name;
}

std::vector<std::filesystem::path> revisions_dropped_by_archiving(const std::filesystem::path& revisions_dir) {
    if (!entry_exists(revisions_dir)) return {};
    auto files = list_folder_files(revisions_dir);
    if (!files || files->size() < kKeptRevisions) return {};
    files->resize(files->size() - kKeptRevisions + 1);
    return std::move(*files);
}

bool archive_guide_file(const OpenVault& vault, const std::filesystem::path& guide_file,
                        const std::filesystem::path& revisions_dir, const std::vector<std::filesystem::path>& dropped,
                        const platform::Clock& clock) {
    if (!create_vault_folder(revisions_dir)) return false;

    const std::int64_t now_ms = platform::unix_millis(clock.now());
    unsigned counter = 0;
    auto target = revisions_dir / revision_file_name(now_ms, counter);
    while (entry_exists(target)) target = revisions_dir / revision_file_name(now_ms, ++counter);

    // The replaced file itself becomes the revision: a second name for it, which keeps it when the
    // new file is renamed over the guide's name (vault files are only ever replaced, never written
    // in place). Its bytes, an envelope under the same key, were synced when they were written, and
    // a link appears whole or not at all; only the folder is synced. Where the file system has no
    // links, a byte copy written atomically like every vault file.
    if (::link(guide_file.c_str(), target.c_str()) == 0) {
        util::sync_folder(revisions_dir);
    } else {
        auto bytes = read_vault_file(guide_file);
        if (!bytes || !write_vault_file(vault.root(), target, *bytes)) return false;
    }

    std::error_code ec;
    for (const auto& file : dropped) std::filesystem::remove(file, ec);
    return true;
}

}  // namespace zv::storage
