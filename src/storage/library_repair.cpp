#include "storage/library_repair.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "model/read_guide.hpp"
#include "storage/change_records.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/guide_summary.hpp"
#include "storage/library_index.hpp"
#include "storage/named_pictures.hpp"
#include "storage/picture_replacement.hpp"
#include "storage/storage_name.hpp"
#include "storage/vault_layout.hpp"
#include "storage/vault_paths.hpp"

namespace zv::storage {
namespace {

using Names = std::set<std::string>;

std::string guide_file_name(std::string_view guide_id) {
    return sanitize_storage_name(guide_id) + std::string(layout::kJsonFileSuffix);
}

// The names of the guide files; none when the folder cannot be listed.
std::optional<Names> list_guide_files(const OpenVault& vault) {
    Names names;
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (std::filesystem::directory_iterator entries(vault.path(layout::kGuidesDir), error); !error && entries != end;
         entries.increment(error)) {
        std::string name = entries->path().filename().string();
        std::error_code kind_error;
        if (name.ends_with(layout::kJsonFileSuffix) && entries->is_regular_file(kind_error)) {
            names.insert(std::move(name));
        }
    }
    if (error) return std::nullopt;
    return names;
}

struct Gone {};
struct Unreadable {};
using GuideFileState = std::variant<model::GuideDocument, Gone, Unreadable>;

// The guide a guide file holds, when it holds the guide its name stands for.
GuideFileState read_guide_file(const OpenVault& vault, const std::string& name) {
    auto guide = read_encrypted_json(vault, vault.path(layout::kGuidesDir) / name,
                                     [](std::string_view text) { return model::read_guide_document(text); });
    if (!guide && guide.error().kind == VaultErrorKind::NotFound) return Gone{};
    if (!guide || guide_file_name(guide->guide_id) != name) return Unreadable{};
    return std::move(*guide);
}

// Makes the entries of the guide file `name` follow the file; true when the index changed.
bool mend_entries(const OpenVault& vault, model::LibraryIndexFile& index, const std::string& name,
                  const GuideFileState& state) {
    if (std::holds_alternative<Unreadable>(state)) return false;
    const auto of_file = [&](const model::VaultGuideSummary& e) { return guide_file_name(e.guide_id) == name; };
    const auto* guide = std::get_if<model::GuideDocument>(&state);
    if (!guide) {
        // The file is gone, and with it what a deletion cut short did not remove yet.
        std::error_code ignored;
        std::filesystem::remove_all(
            guide_revisions_dir(vault, name.substr(0, name.size() - layout::kJsonFileSuffix.size())), ignored);
        return std::erase_if(index.entries, of_file) > 0;
    }
    const auto summary = make_guide_summary(*guide);
    if (std::count_if(index.entries.begin(), index.entries.end(), of_file) == 1 &&
        std::find(index.entries.begin(), index.entries.end(), summary) != index.entries.end()) {
        return false;
    }
    std::erase_if(index.entries, of_file);
    index.entries.push_back(summary);  // where a store that had finished would have put it
    return true;
}

// The index follows the guide files: those of `changed` are read again, and so is every file the
// index lists wrongly (listed without a file, or not listed). False when it could not be done.
bool mend_index(const OpenVault& vault, const Names& changed) {
    bool listed_files = false;
    const auto stored = change_library_index(vault, [&](model::LibraryIndexFile& index) {
        const auto files = list_guide_files(vault);
        if (!files) return false;
        listed_files = true;
        Names listed;
        for (const auto& entry : index.entries) listed.insert(guide_file_name(entry.guide_id));
        Names to_mend = changed;
        for (const auto& name : listed) {
            if (!files->contains(name)) to_mend.insert(name);
        }
        for (const auto& name : *files) {
            if (!listed.contains(name)) to_mend.insert(name);
        }
        bool changed_index = false;
        for (const auto& name : to_mend) {
            // Read again even when the listing lacks it: a file renamed into place while the folder
            // was listed can be missing from the listing, and only a file that is gone loses its
            // entry and its revisions.
            const auto state = read_guide_file(vault, name);
            changed_index = mend_entries(vault, index, name, state) || changed_index;
        }
        return changed_index;
    });
    return stored && listed_files;
}

// Settles the pictures that a change was putting in the place of others, by its guide file.
bool settle_replacements(const OpenVault& vault, const ChangedFiles& files) {
    bool settled = true;
    for (const auto& replacement : files.replacements) {
        for (const auto& guide_file : files.guide_files) {
            settled = settle_picture_replacement(vault, guide_file, replacement) && settled;
        }
    }
    return settled;
}

}  // namespace

void repair_library(const OpenVault& vault) {
    const auto abandoned = take_abandoned_changes(vault.root());
    Names guides;
    PictureFiles pictures;
    for (const auto& change : abandoned) {
        guides.insert(change.files.guide_files.begin(), change.files.guide_files.end());
        pictures.insert(change.files.capture_files.begin(), change.files.capture_files.end());
        for (const auto& noted : change.files.noted) pictures.insert(noted.capture_file);
    }
    bool mended = mend_index(vault, guides);
    for (const auto& change : abandoned) mended = settle_replacements(vault, change.files) && mended;
    // What a running process noted stays: its editor may still undo to a document that shows it.
    SettledNotes settled;
    for (const auto& change : abandoned) settled.records.push_back(change.record);
    if (!mended || !remove_unnamed_pictures(vault, pictures, {}, settled)) return;
    for (const auto& change : abandoned) drop_abandoned_change(change);
}

}  // namespace zv::storage
