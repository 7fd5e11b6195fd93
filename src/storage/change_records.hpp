#pragma once
// Changes that span several files of the vault (a guide file and its index entry, the pictures an
// import adds for a guide, the picture a retake adds, the pictures a guide's deletion stops naming,
// a masked picture renamed over the unmasked one) are noted in a record file of the vault root while
// they run, locked by their process. A record whose lock no process holds was left by a process that
// died part-way through; the next opening of the vault finishes its change from the files as they
// stand (see library_repair.hpp) and removes the record.
//
// The pictures that saves stop naming, and those a process stores before any document names them,
// are noted in a record of the same kind that stays for as long as the vault is open in the noting
// process (see PictureNotes).

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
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

// A picture that a save of the guide file `guide_file` stopped naming, or, with no guide file, one
// that a process stored before any document named it (names in "guides" and in "captures").
struct NotedPicture {
    std::string guide_file;
    std::string capture_file;
    auto operator<=>(const NotedPicture&) const = default;
};

// The files a change touches, by their names in "guides" and in "captures".
struct ChangedFiles {
    std::vector<std::string> guide_files;
    // Pictures the change adds or stops naming: once it is over, each stays only while something
    // names it (see named_pictures.hpp).
    std::vector<std::string> capture_files;
    std::vector<PictureReplacement> replacements;
    std::vector<NotedPicture> noted;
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

// The pictures that this process's saves stopped naming while an editor here may still undo or redo
// to a document that names them, and those it stored for documents it had not stored yet (a
// screenshot not added to a guide, a recorded step's picture before its guide is stored). They are
// noted, each once, in a record that stays locked as long as the vault is open here, so that no
// removal takes them meanwhile (see pictures_held_by_notes); the first opening of the vault after
// that takes the record as abandoned and removes those nothing names (see library_repair.hpp), and
// deleting a guide removes at once those noted for it alone (see guides.hpp).
class PictureNotes {
public:
    PictureNotes();
    PictureNotes(const PictureNotes&) = delete;
    PictureNotes& operator=(const PictureNotes&) = delete;
    ~PictureNotes();

    // Notes `pictures` (names in "captures") for the guide of `guide_id`; the record is made with
    // the first note. Io.
    Result<void, VaultError> note(const OpenVault& vault, std::string_view guide_id,
                                  const std::set<std::string>& pictures);
    // Notes `picture`, which this process is about to store for no guide yet; noted before it is
    // stored, so that no process ends leaving it unnoted. Io.
    Result<void, VaultError> note_stored(const OpenVault& vault, std::string picture);

private:
    Result<void, VaultError> add(const OpenVault& vault, std::vector<NotedPicture> pictures);

    struct Record;
    std::unique_ptr<Record> record_;
    std::set<NotedPicture> noted_;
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

// The pictures noted for the guide file `guide_file` in every record of `root`, whether a running
// process holds it or not.
std::set<std::string> pictures_noted_for(const std::filesystem::path& root, std::string_view guide_file);

// The notes a removal settles itself rather than keeps to: those for the guide file it deletes (no
// editor undoes to a guide that is gone), and the records of processes that have ended that an
// opening of the vault took.
struct SettledNotes {
    std::string guide_file;
    std::vector<std::filesystem::path> records;
};

// The pictures that the notes in the records of `root` keep from any removal, as they stand now:
// every picture noted, but for the notes `settled` names; none when a record or the root could not
// be read. A process notes a picture before the last stored document naming it goes, so a removal
// that reads this after it looked for names misses none.
std::optional<std::set<std::string>> pictures_held_by_notes(const std::filesystem::path& root,
                                                            const SettledNotes& settled);

}  // namespace zv::storage
