#include "storage/guides.hpp"

#include <span>

#include "model/read_guide.hpp"
#include "storage/change_records.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/guide_json.hpp"
#include "storage/guide_summary.hpp"
#include "storage/library_index.hpp"
#include "storage/named_pictures.hpp"
#include "storage/revision_archive.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_layout.hpp"
#include "storage/vault_paths.hpp"
#include "util/crash_point.hpp"

namespace zv::storage {

namespace {

// Reads a guide or revision file of `guide_id`; a file holding another guide is refused.
Result<model::GuideDocument, VaultError> read_guide_file(const OpenVault& vault, const std::filesystem::path& file,
                                                         std::string_view guide_id) {
    auto guide =
        read_encrypted_json(vault, file, [](std::string_view text) { return model::read_guide_document(text); });
    if (guide && guide->guide_id != guide_id) return unexpected(foreign_item_error(guide->guide_id));
    return guide;
}

// The revision id of a file name: the name without every trailing ".json.enc".
std::string revision_id_of(std::string name) {
    while (name.ends_with(layout::kJsonFileSuffix)) name.resize(name.size() - layout::kJsonFileSuffix.size());
    return name;
}

// Notes the pictures that `files` name and `guide` does not, as a save of it stops naming them;
// false when they could not be noted.
bool note_stopped_naming(const OpenVault& vault, const model::GuideDocument& guide,
                         std::span<const std::filesystem::path> files) {
    auto pictures = pictures_named_in(vault, files);
    for (const auto& name : pictures_named_by(guide)) pictures.erase(name);
    return vault.picture_notes().note(vault, guide.guide_id, pictures).has_value();
}

}  // namespace

Result<model::GuideDocument, VaultError> load_guide(const OpenVault& vault, std::string_view guide_id) {
    return read_guide_file(vault, guide_file_path(vault, guide_id), guide_id);
}

bool guide_exists(const OpenVault& vault, std::string_view guide_id) {
    return entry_exists(guide_file_path(vault, guide_id));
}

Result<void, VaultError> store_guide(const OpenVault& vault, const model::GuideDocument& guide,
                                     const platform::Clock& clock) {
    if (auto key = vault.master_key(); !key) return unexpected(key.error());
    // The text is made first so that a guide that cannot be stored leaves no trace on disk.
    const auto file = guide_file_path(vault, guide.guide_id);
    auto text = write_stored_guide_json(guide, stored_plaintext_size(file));
    if (!text) return unexpected(text.error());

    // A save removes no picture: an editor may still undo or redo to a version that shows one that
    // only the revisions it drops named. Those are noted before the revisions go; revisions whose
    // pictures could not be noted stay for a later save to drop.
    const auto revisions = guide_revisions_dir(vault, guide.guide_id);
    const bool archiving = entry_exists(file);
    auto dropped = archiving ? revisions_dropped_by_archiving(revisions) : std::vector<std::filesystem::path>{};
    if (!note_stopped_naming(vault, guide, dropped)) dropped.clear();
    // A process that dies before the index follows the file leaves the record, by which the next
    // opening of the vault finishes it.
    const auto record = ChangeRecord::begin(vault, guide.guide_id);
    if (!record) return unexpected(record.error());
    if (archiving && !archive_guide_file(vault, file, revisions, dropped, clock)) {
        // Not kept as a revision: the pictures only the replaced version named lose their last name.
        (void)note_stopped_naming(vault, guide, std::span(&file, 1));
    }
    if (auto written = write_encrypted_text(vault, file, *text); !written) return written;
    util::crash_point("guide-file-written");

    const auto summary = make_guide_summary(guide);
    return replace_index_entry(vault, guide.guide_id, &summary);
}

Result<void, VaultError> remove_guide(const OpenVault& vault, std::string_view guide_id) {
    if (auto key = vault.master_key(); !key) return unexpected(key.error());
    // Its pictures go with it, and so do those that saves of it stopped naming (no editor undoes to
    // a guide that is gone), but for those that another guide, a revision of one or the recovery
    // copy names, or that a process noted otherwise (an editor may undo to another guide showing
    // one): noted in the record first, so that the next opening of the vault finishes the deletion
    // when the process dies part-way or a file that may name one cannot be read now.
    const auto file = guide_file_path(vault, guide_id);
    const auto revisions = guide_revisions_dir(vault, guide_id);
    auto files = entry_exists(revisions) ? list_folder_files(revisions).value_or(std::vector<std::filesystem::path>{})
                                         : std::vector<std::filesystem::path>{};
    files.push_back(file);
    auto pictures = pictures_named_in(vault, files);
    pictures.merge(pictures_noted_for(vault.root(), file.filename().string()));
    auto record = ChangeRecord::begin(vault, guide_id, {pictures.begin(), pictures.end()});
    if (!record) return unexpected(record.error());
    if (auto removed = remove_vault_file(file); !removed) return removed;
    util::crash_point("guide-file-removed");
    std::error_code ec;
    std::filesystem::remove_all(revisions, ec);  // leftovers keep their pictures, and do no harm
    auto unlisted = replace_index_entry(vault, guide_id, nullptr);
    const SettledNotes its_notes{.guide_file = file.filename().string(), .records = {}};
    if (!remove_unnamed_pictures(vault, std::move(pictures), {}, its_notes)) {
        record->leave_to_next_opening();
    }
    return unlisted;
}

Result<std::vector<model::RevisionSummary>, VaultError> collect_guide_revisions(const OpenVault& vault,
                                                                                std::string_view guide_id) {
    if (auto key = vault.master_key(); !key) return unexpected(key.error());
    const auto dir = guide_revisions_dir(vault, guide_id);
    if (!entry_exists(dir)) return std::vector<model::RevisionSummary>{};
    auto files = list_folder_files(dir);
    if (!files) return unexpected(files.error());

    std::vector<model::RevisionSummary> rows;
    for (auto it = files->rbegin(); it != files->rend(); ++it) {
        auto version = read_guide_file(vault, *it, guide_id);
        if (!version) continue;  // a damaged revision is left out, the others stay listed
        rows.push_back({
            .revision_id = revision_id_of(it->filename().string()),
            .saved_at = version->metadata.updated_at,
            .step_count = count_top_level_steps(*version),
        });
    }
    return rows;
}

Result<model::GuideDocument, VaultError> restore_guide_from_revision(const OpenVault& vault, std::string_view guide_id,
                                                                     std::string_view revision_id,
                                                                     const platform::Clock& clock) {
    auto guide = read_guide_file(vault, revision_file_path(vault, guide_id, revision_id), guide_id);
    if (!guide) return unexpected(guide.error());
    guide->metadata.updated_at = platform::format_rfc3339_utc(clock.now());
    if (auto stored = store_guide(vault, *guide, clock); !stored) return unexpected(stored.error());
    return guide;
}

}  // namespace zv::storage
