#include "storage/revision_archive.hpp"

#include <unistd.h>

#include <algorithm>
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

void archive_guide_file(const OpenVault& vault, const std::filesystem::path& guide_file,
                        const std::filesystem::path& revisions_dir, const platform::Clock& clock) {
    if (!create_vault_folder(revisions_dir)) return;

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
        if (!bytes || !write_vault_file(vault.root(), target, *bytes)) return;
    }

    auto files = list_revision_files(revisions_dir);
    if (!files || files->size() <= kKeptRevisions) return;
    const auto excess = files->size() - kKeptRevisions;
    std::error_code ec;
    for (std::size_t i = 0; i < excess; ++i) std::filesystem::remove((*files)[i], ec);
}

Result<std::vector<std::filesystem::path>, VaultError> list_revision_files(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) return unexpected(VaultError::io(ec, dir));
    std::vector<std::filesystem::path> files;
    // A failed step ends the iteration with `ec` set.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code kind_ec;
        if (it->is_regular_file(kind_ec) && !kind_ec) files.push_back(it->path());
    }
    if (ec) return unexpected(VaultError::io(ec, dir));
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().native() < b.filename().native(); });
    return files;
}

}  // namespace zv::storage
