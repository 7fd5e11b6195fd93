#include "storage/named_pictures.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "model/capture_walk.hpp"
#include "model/read_guide.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/storage_name.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_layout.hpp"
#include "storage/vault_paths.hpp"
#include "util/ascii.hpp"

namespace zv::storage {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<fs::path>;

// A guide file, a revision or the recovery copy: each holds a guide.
Result<model::GuideDocument, VaultError> read_naming_file(const OpenVault& vault, const fs::path& file) {
    return read_encrypted_json(vault, file, [](std::string_view text) { return model::read_guide_document(text); });
}

bool is_run_character(char c) { return util::is_ascii_alphanumeric(c) || c == '-' || c == '.'; }

// The longest run of letters, digits, '-' and '.' in a picture's file name. Turning an image name
// into a file name keeps these characters in their order and turns every other into a '_' or drops
// it (see storage_name.hpp), and JSON writes them as they are, so the text of every guide that names
// the picture holds this run whole, between characters that are not in a run (or escapes). Empty
// for the name that image names without a name of their own fall back to.
std::string_view longest_run(std::string_view capture_file) {
    const auto stem = capture_file.substr(0, capture_file.size() - layout::kCaptureFileSuffix.size());
    if (stem == kFallbackStorageName) return {};
    std::string_view longest;
    for (std::size_t start = 0; start <= stem.size();) {
        const auto end = std::min(stem.find('_', start), stem.size());
        if (end - start > longest.size()) longest = stem.substr(start, end - start);
        start = end + 1;
    }
    return longest;
}

}  // namespace

bool may_name_one(std::string_view text, const PictureFiles& pictures) {
    std::unordered_set<std::string_view> runs;
    std::size_t shortest = text.size() + 1;
    std::size_t longest = 0;
    for (const auto& name : pictures) {
        const auto run = longest_run(name);
        if (run.empty()) return true;
        runs.insert(run);
        shortest = std::min(shortest, run.size());
        longest = std::max(longest, run.size());
    }
    std::size_t start = 0;
    for (std::size_t at = 0; at <= text.size();) {
        if (at < text.size() && is_run_character(text[at])) {
            ++at;
            continue;
        }
        const auto length = at - start;
        if (length >= shortest && length <= longest && runs.contains(text.substr(start, length))) return true;
        // An escape such as "\n" or "\u0001" is one character of the text, never part of a run.
        at += at + 1 < text.size() && text[at] == '\\' ? (text[at + 1] == 'u' ? 6 : 2) : 1;
        start = at;
    }
    return false;
}

namespace {

// What a file that cannot be read as a guide names.
enum class Unreadable {
    MayNameAny,   // a guide file or the recovery copy: the document the user works on
    NamesNothing  // a revision: the revision list leaves it out, and nothing restores it
};

// Takes out of `pictures` those that `files` name, reading the files in order until none is left;
// a file whose text holds none of their runs is not read as a guide. A file removed meanwhile names
// none, and so does a damaged one where `unreadable` says so; false when a file could not be read
// for an input or output error (it may be readable at a later try), or was damaged and may name any.
bool take_out_named(const OpenVault& vault, const Files& files, PictureFiles& pictures, Unreadable unreadable) {
    const bool skip_damaged = unreadable == Unreadable::NamesNothing;
    for (const auto& file : files) {
        if (pictures.empty()) return true;
        const auto text = vault.read_encrypted_file(file);
        if (!text) {
            const auto kind = text.error().kind;
            if (kind == VaultErrorKind::NotFound || (kind == VaultErrorKind::Crypto && skip_damaged)) continue;
            return false;
        }
        if (!may_name_one(text->text(), pictures)) continue;
        const auto guide = model::read_guide_document(text->text());
        if (!guide && skip_damaged) continue;
        if (!guide) return false;
        for (const auto& name : pictures_named_by(*guide)) pictures.erase(name);
    }
    return true;
}

// The data files of `folder` (none when it does not exist); no list when it cannot be listed.
std::optional<Files> data_files_in(const fs::path& folder) {
    if (!entry_exists(folder)) return Files{};
    auto files = list_folder_files(folder);
    if (!files) return std::nullopt;
    std::erase_if(*files,
                  [](const fs::path& file) { return !file.filename().string().ends_with(layout::kJsonFileSuffix); });
    return std::move(*files);
}

// The revision files of every guide but the one whose folder is `skipped`.
std::optional<Files> other_revision_files(const OpenVault& vault, const fs::path& skipped) {
    std::error_code error;
    Files files;
    const fs::directory_iterator end;
    for (fs::directory_iterator folders(vault.path(layout::kRevisionsDir), error); !error && folders != end;
         folders.increment(error)) {
        std::error_code kind_error;
        if (folders->path() == skipped || !folders->is_directory(kind_error)) continue;
        auto revisions = data_files_in(folders->path());
        if (!revisions) return std::nullopt;
        files.insert(files.end(), revisions->begin(), revisions->end());
    }
    if (error) return std::nullopt;
    return files;
}

// A group of files read in turn, listed only when it is reached.
struct FileGroup {
    std::function<std::optional<Files>()> list;
    Unreadable unreadable;
};

// Takes out of `pictures` those that any file names, reading the files in this order until none is
// left: the guide file of `guide_id` and its revisions, newest first (where a change's pictures are
// most likely named), the recovery copy, the other guide files and the other revisions.
bool take_out_named_anywhere(const OpenVault& vault, std::string_view guide_id, PictureFiles& pictures) {
    const fs::path own_file = guide_id.empty() ? fs::path() : guide_file_path(vault, guide_id);
    const fs::path own_revisions = guide_id.empty() ? fs::path() : guide_revisions_dir(vault, guide_id);
    const FileGroup groups[] = {
        {[&] { return guide_id.empty() ? Files{} : Files{own_file}; }, Unreadable::MayNameAny},
        {[&]() -> std::optional<Files> {
             if (guide_id.empty()) return Files{};
             auto revisions = data_files_in(own_revisions);
             if (revisions) std::reverse(revisions->begin(), revisions->end());
             return revisions;
         },
         Unreadable::NamesNothing},
        {[&] { return Files{vault.path(layout::kRecoverySessionFile)}; }, Unreadable::MayNameAny},
        {[&] {
             auto guides = data_files_in(vault.path(layout::kGuidesDir));
             if (guides) std::erase(*guides, own_file);
             return guides;
         },
         Unreadable::MayNameAny},
        {[&] { return other_revision_files(vault, own_revisions); }, Unreadable::NamesNothing},
    };
    for (const auto& group : groups) {
        if (pictures.empty()) return true;
        const auto files = group.list();
        if (!files || !take_out_named(vault, *files, pictures, group.unreadable)) return false;
    }
    return true;
}

}  // namespace

PictureFiles pictures_named_by(const model::GuideDocument& guide) {
    PictureFiles named;
    model::for_each_capture(
        guide.items, [&](const model::CaptureItem& capture) { named.insert(capture_file_name(capture.image_file)); });
    return named;
}

PictureFiles pictures_named_in(const OpenVault& vault, std::span<const fs::path> files) {
    PictureFiles named;
    for (const auto& file : files) {
        if (const auto guide = read_naming_file(vault, file)) named.merge(pictures_named_by(*guide));
    }
    return named;
}

bool remove_unnamed_pictures(const OpenVault& vault, PictureFiles pictures, std::string_view guide_id,
                             const SettledNotes& settled) {
    // One that is gone already needs no search of the library.
    std::erase_if(pictures, [&](const std::string& name) {
        std::error_code error;
        return !fs::exists(vault.path(layout::kCapturesDir) / name, error) && !error;
    });
    if (!take_out_named_anywhere(vault, guide_id, pictures)) return false;
    if (pictures.empty()) return true;
    // Read last: a process notes a picture before the last document naming it goes.
    const auto held = pictures_held_by_notes(vault.root(), settled);
    if (!held) return false;
    for (const auto& name : *held) pictures.erase(name);
    bool removed = true;
    for (const auto& name : pictures) {
        std::error_code error;
        fs::remove(vault.path(layout::kCapturesDir) / name, error);
        removed = removed && !error;
    }
    return removed;
}

}  // namespace zv::storage
