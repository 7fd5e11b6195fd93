#include "storage/picture_copies.hpp"

#include <optional>

#include "model/capture_walk.hpp"
#include "model/privacy_masks.hpp"
#include "model/read_guide.hpp"
#include "storage/change_records.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/guide_json.hpp"
#include "storage/guide_summary.hpp"
#include "storage/library_index.hpp"
#include "storage/named_pictures.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_layout.hpp"
#include "storage/vault_paths.hpp"
#include "util/crash_point.hpp"

namespace zv::storage {
namespace {

namespace fs = std::filesystem;

// The guide a document holds when it names `picture`: none for one that names it not, or that
// cannot be decrypted or read as a guide, or that is gone. Io when it cannot be read from the disk.
Result<std::optional<model::GuideDocument>, VaultError> guide_naming(const OpenVault& vault, const fs::path& file,
                                                                     const std::string& picture) {
    const auto text = vault.read_encrypted_file(file);
    if (!text) {
        if (text.error().kind == VaultErrorKind::Io) return unexpected(text.error());
        return std::optional<model::GuideDocument>();
    }
    if (!may_name_one(text->text(), {picture})) return std::optional<model::GuideDocument>();
    auto guide = model::read_guide_document(text->text());
    if (!guide || !pictures_named_by(*guide).contains(picture)) return std::optional<model::GuideDocument>();
    return std::optional(std::move(*guide));
}

// The data files of a folder; none when it does not exist.
Result<std::vector<fs::path>, VaultError> data_files(const fs::path& folder) {
    if (!entry_exists(folder)) return std::vector<fs::path>{};
    auto files = list_folder_files(folder);
    if (files) {
        std::erase_if(*files,
                      [](const fs::path& f) { return !f.filename().string().ends_with(layout::kJsonFileSuffix); });
    }
    return files;
}

// Every document that may name a picture, with its kind.
Result<std::vector<std::pair<fs::path, PictureCopy::Kind>>, VaultError> naming_files(const OpenVault& vault) {
    std::vector<std::pair<fs::path, PictureCopy::Kind>> files;
    const auto add = [&](const Result<std::vector<fs::path>, VaultError>& found, PictureCopy::Kind kind) {
        if (!found) return false;
        for (const auto& file : *found) files.emplace_back(file, kind);
        return true;
    };
    auto guides = data_files(vault.path(layout::kGuidesDir));
    if (!add(guides, PictureCopy::Kind::Guide)) return unexpected(guides.error());
    std::error_code error;
    for (fs::directory_iterator folders(vault.path(layout::kRevisionsDir), error), end; !error && folders != end;
         folders.increment(error)) {
        std::error_code kind_error;
        if (!folders->is_directory(kind_error)) continue;
        auto revisions = data_files(folders->path());
        if (!add(revisions, PictureCopy::Kind::Revision)) return unexpected(revisions.error());
    }
    if (error) return unexpected(VaultError::io(error, vault.path(layout::kRevisionsDir)));
    files.emplace_back(vault.path(layout::kRecoverySessionFile), PictureCopy::Kind::RecoveryCopy);
    return files;
}

// A guide's entry takes the summary of the guide as it now stands, in its place.
Result<void, VaultError> follow_in_index(const OpenVault& vault, const model::GuideDocument& guide) {
    const auto summary = make_guide_summary(guide);
    return change_library_index(vault, [&](model::LibraryIndexFile& index) {
        bool changed = false;
        for (auto& entry : index.entries) {
            if (entry.guide_id != guide.guide_id || entry == summary) continue;
            entry = summary;
            changed = true;
        }
        return changed;
    });
}

Result<void, VaultError> rewrite(const OpenVault& vault, const PictureCopy& copy) {
    auto text = write_stored_guide_json(copy.guide, stored_plaintext_size(copy.file));
    if (!text) return unexpected(text.error());
    if (copy.kind != PictureCopy::Kind::Guide) return write_encrypted_text(vault, copy.file, *text);
    const auto record = ChangeRecord::begin(vault, copy.guide.guide_id);
    if (!record) return unexpected(record.error());
    if (auto written = write_encrypted_text(vault, copy.file, *text); !written) return written;
    return follow_in_index(vault, copy.guide);
}

}  // namespace

Result<std::vector<PictureCopy>, VaultError> find_picture_copies(const OpenVault& vault, std::string_view picture) {
    const auto files = naming_files(vault);
    if (!files) return unexpected(files.error());
    const std::string wanted(picture);
    std::vector<PictureCopy> copies;
    for (const auto& [file, kind] : *files) {
        auto guide = guide_naming(vault, file, wanted);
        if (!guide) return unexpected(guide.error());
        // A guide file that holds another guide than its name stands for is no guide of the library.
        if (!*guide || (kind == PictureCopy::Kind::Guide && guide_file_path(vault, (*guide)->guide_id) != file)) {
            continue;
        }
        copies.push_back({file, kind, std::move(**guide)});
    }
    return copies;
}

Result<void, VaultError> rewrite_changed_copies(const OpenVault& vault, std::vector<PictureCopy>& copies,
                                                const CopyChange& change, std::string_view crash_place) {
    for (auto& copy : copies) {
        if (!change(copy.guide)) continue;
        if (auto written = rewrite(vault, copy); !written) return written;
        util::crash_point(crash_place);
    }
    return {};
}

const model::CaptureItem* capture_showing(const model::GuideDocument& guide, std::string_view picture,
                                          std::optional<std::string_view> sha256) {
    const model::CaptureItem* found = nullptr;
    model::for_each_capture(guide.items, [&](const model::CaptureItem& capture) {
        if (!found && capture_file_name(capture.image_file) == picture && (!sha256 || capture.sha256 == *sha256)) {
            found = &capture;
        }
    });
    return found;
}

bool follow_masked_capture(model::GuideDocument& guide, std::string_view picture, const model::CaptureItem& masked) {
    bool changed = false;
    model::for_each_capture(guide.items, [&](model::CaptureItem& capture) {
        if (capture_file_name(capture.image_file) != picture) return;
        changed = model::follow_masked_picture(capture, masked) || changed;
    });
    return changed;
}

}  // namespace zv::storage
