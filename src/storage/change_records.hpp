#pragma once
// Changes that span several files of the vault (a guide file and its index entry, the pictures an
// import adds for a guide, the picture a retake puts in place of another, the pictures a guide's
// deletion or its dropped revisions stop naming, a masked picture renamed over the unmasked one)
// are noted in a record file of the vault root while they run, locked by their process. A record
// whose lock no process holds was left by a process that died part-way through; the next opening of
// the vault finishes its change from the files as they stand (see library_repair.hpp) and removes
// the record.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "storage/open_vault.hpp"
#include "storage/vault_error.hpp"
#include "util/file_lock.hpp"
#include "util/result.hpp"

namespace zv::storage {

// A picture written under a name of its own (`staged`) that takes the place of the picture
// `target` once its guide names the target with the new picture's hash (see
// picture_replacement.hpp). Both are names in "captures".
struct PictureReplacement {
    std::string staged;
    std::string target;
    bool operator==(const PictureReplacement&) const = default;
};

// The files a change touches, by their names in "guides" and in "captures".
struct ChangedFiles {
    std::vector<std::string> guide_files;
    // Pictures the change adds or stops naming: once it is over, each stays only while something
    // names it (see named_pictures.hpp).
    std::vector<std::string> capture_files;
    std::vector<PictureReplacement> replacements;
};

class ChangeRecord {
public:
    // Notes a change of the guide file of `guide_id` and its index entry that adds the pictures
    // `capture_files` or stops naming them, and makes `replacements`. Io.
    static Result<ChangeRecord, VaultError> begin(const OpenVault& vault, std::string_view guide_id,
                                                  std::vector<std::string> capture_files = {},
                                                  std::vector<PictureReplacement> replacements = {});
    ChangeRecord(ChangeRecord&& other) noexcept;
    ChangeRecord& operator=(ChangeRecord&&) = delete;
    // The change is over, whatever its outcome: the record goes, unless left for the next opening.
    ~ChangeRecord();

    // The change could not be finished here: the record stays, unlocked once this object goes, for
    // the next opening of the vault to finish.
    void leave_to_next_opening() { path_.clear(); }

private:
    ChangeRecord(std::filesystem::path path, util::FileLock lock) : path_(std::move(path)), lock_(std::move(lock)) {}
    std::filesystem::path path_;  // empty once moved from
    util::FileLock lock_;
};

// A record that a dead process left, locked by this process until it is dropped.
struct AbandonedChange {
    std::filesystem::path record;
    util::FileLock lock;
    ChangedFiles files;
};

// The records in `root` that no process holds. One that cannot be read is left for a later opening.
std::vector<AbandonedChange> take_abandoned_changes(const std::filesystem::path& root);

// Removes the record of a change that is finished.
void drop_abandoned_change(const AbandonedChange& change);

}  // namespace zv::storage
