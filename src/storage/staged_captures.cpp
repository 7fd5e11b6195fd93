/*
 * Carries the pictures of an import from encrypted staged files to their capture files, and takes
 * them back if the guide cannot be stored. The calls run begin, store for each picture, then
 * store_guide_with_captures, which publishes, stores the guide and marks the pictures as kept. The
 * count of published pictures and the kept flag decide what withdraw and the destructor delete.
 * The lock in each staging folder tells remove_abandoned_staging whether its import still runs.
 */
#include "storage/staged_captures.hpp"

#include <sys/stat.h>

#include <array>
#include <cstdio>

#include "storage/change_records.hpp"
#include "storage/guides.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_paths.hpp"
#include "util/atomic_file.hpp"
#include "util/crash_point.hpp"
#include "util/file_descriptor.hpp"
#include "util/hex.hpp"
#include "util/secure_random.hpp"

namespace zv::storage {
namespace {

// Hidden folders of the vault root, never mistaken for guides, captures or revisions.
constexpr std::string_view kStagingPrefix = ".import-";
constexpr std::string_view kLockName = ".lock";
// Staged files never end in ".enc", as no file but a finished data file does.
constexpr std::string_view kStagedSuffix = ".staged";
constexpr int kCreateAttempts = 16;

Result<std::filesystem::path, VaultError> create_staging_folder(const std::filesystem::path& root) {
    // mkdir fails if the name exists, so success means the folder is this import's alone. Only a
    // name clash is tried again, with new random bytes; other errors end the loop.
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::array<std::uint8_t, 8> bytes{};
        if (!util::fill_random(bytes)) return unexpected(VaultError::of(VaultErrorKind::Crypto));
        std::string name(kStagingPrefix);
        util::append_hex(name, bytes);
        const auto folder = root / name;
        if (::mkdir(folder.c_str(), 0700) == 0) return folder;
        if (errno != EEXIST) return unexpected(VaultError::io(util::last_system_error(), folder));
    }
    return unexpected(VaultError::io(std::make_error_code(std::errc::file_exists), root));
}

}  // namespace

Result<StagedCaptures, VaultError> StagedCaptures::begin(const OpenVault& vault) {
    // Checked first so that a vault without its key gets no staging folder.
    if (auto key = vault.master_key(); !key) return unexpected(key.error());
    auto folder = create_staging_folder(vault.root());
    if (!folder) return unexpected(std::move(folder).error());
    auto lock = util::FileLock::acquire(*folder / kLockName);
    if (!lock) {
        // No StagedCaptures exists yet whose destructor would remove the folder.
        std::error_code ignored;
        std::filesystem::remove_all(*folder, ignored);
        return unexpected(VaultError::io(lock.error(), *folder));
    }
    return StagedCaptures(vault, std::move(*folder), std::move(*lock));
}

// The null vault_ makes the moved-from object's destructor do nothing; otherwise it would act on
// pictures and a folder that now belong to the new object.
StagedCaptures::StagedCaptures(StagedCaptures&& other) noexcept
    : vault_(std::exchange(other.vault_, nullptr)), folder_(std::move(other.folder_)), lock_(std::move(other.lock_)),
      staged_(std::move(other.staged_)), published_(other.published_), kept_(other.kept_) {}

// The lock is a member and so is released only after this body, when the folder has already been
// removed.
StagedCaptures::~StagedCaptures() {
    if (!vault_) return;
    withdraw();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// The first published_ entries of staged_ are the moved ones. If the third of three renames
// failed, published_ is 2 and entries 1 and 0 are deleted. It ends at 0, so a second call does
// nothing.
void StagedCaptures::withdraw() {
    if (kept_) return;
    std::error_code ignored;
    for (; published_ > 0; --published_) std::filesystem::remove(staged_[published_ - 1].second, ignored);
}

Result<void, VaultError> StagedCaptures::store(std::string_view image_name, std::span<const std::uint8_t> bytes) {
    const auto capture = capture_file_path(*vault_, image_name);
    auto staged = folder_ / (capture.filename().string() + std::string(kStagedSuffix));
    if (auto written = vault_->write_encrypted_file(staged, bytes); !written) return written;
    // Listed only once fully written; what a failed write leaves in the folder goes with the
    // folder.
    staged_.emplace_back(std::move(staged), capture);
    util::crash_point("import-picture-staged");
    return {};
}

std::vector<std::string> StagedCaptures::capture_files() const {
    std::vector<std::string> files;
    files.reserve(staged_.size());
    for (const auto& staged : staged_) files.push_back(staged.second.filename().string());
    return files;
}

Result<void, VaultError> StagedCaptures::publish() {
    // published_ advances only after a successful rename, so on failure it counts exactly the
    // pictures withdraw must delete.
    for (; published_ < staged_.size(); ++published_) {
        const auto& [staged, capture] = staged_[published_];
        if (::rename(staged.c_str(), capture.c_str()) != 0) {
            return unexpected(VaultError::io(util::last_system_error(), capture));
        }
    }
    if (!staged_.empty()) util::sync_folder(staged_.front().second.parent_path());
    return {};
}

Result<void, VaultError> store_guide_with_captures(StagedCaptures& staged, const OpenVault& vault,
                                                   const model::GuideDocument& guide, const platform::Clock& clock) {
    // The record must exist before the first picture moves, so that a process dying in between
    // leaves a trace of the capture files.
    auto record = ChangeRecord::begin(vault, guide.guide_id, staged.capture_files());
    if (!record) return unexpected(std::move(record).error());
    // On failure the pictures go while the record still stands for them.
    if (auto published = staged.publish(); !published) {
        staged.withdraw();
        return published;
    }
    util::crash_point("import-pictures-published");
    if (auto stored = store_guide(vault, guide, clock); !stored) {
        (void)remove_guide(vault, guide.guide_id);  // in case its file was written before the failure
        // Comes after remove_guide, so that the guide goes before the pictures it names.
        staged.withdraw();
        return stored;
    }
    // Without this the destructor of `staged` would delete the pictures of a stored guide.
    staged.keep();
    return {};
}

void remove_abandoned_staging(const std::filesystem::path& root, bool vault_unused) {
    std::error_code error;
    // Collected first, because removing folders while iterating over their parent can disturb the
    // iteration.
    std::vector<std::filesystem::path> abandoned;
    const std::filesystem::directory_iterator end;
    for (std::filesystem::directory_iterator entries(root, error); !error && entries != end; entries.increment(error)) {
        if (entries->path().filename().string().starts_with(kStagingPrefix)) abandoned.push_back(entries->path());
    }
    for (const auto& folder : abandoned) {
        // Held by a running import (of this or another process on the same vault), or being begun
        // by one (no lock file yet): not abandoned.
        const auto lock = util::FileLock::try_acquire_existing(folder / kLockName);
        const bool lock_file_missing = !lock && lock.error() == std::errc::no_such_file_or_directory;
        // A lock obtained here proves that no import holds the folder, and it stays held during
        // the removal. A missing lock file counts only with vault_unused; on any other lock error
        // the folder stays.
        if (lock || (lock_file_missing && vault_unused)) std::filesystem::remove_all(folder, error);
    }
}

}  // namespace zv::storage
