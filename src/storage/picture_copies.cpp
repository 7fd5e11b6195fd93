#include "storage/picture_copies.hpp"

#include <algorithm>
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
#include "util/shared_work.hpp"

namespace zv::storage {
namespace {

namespace fs = std::filesystem;

// Threads that read or write the documents at once.
constexpr std::size_t kThreads = 4;

// Files that may name a picture, each with the kind of document it holds.
using NamingFiles = std::vector<std::pair<fs::path, PictureCopy::Kind>>;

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
Result<NamingFiles, VaultError> naming_files(const OpenVault& vault) {
    NamingFiles files;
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

// Adds to `copies` those of `files` that name `picture`, in their order. The files are read and
// decrypted on a few threads at once: a mask looks through the whole library.
Result<void, VaultError> add_copies(const OpenVault& vault, std::string_view picture, const NamingFiles& files,
                                    std::vector<PictureCopy>& copies) {
    const std::string wanted(picture);
    std::vector<Result<std::optional<model::GuideDocument>, VaultError>> read(files.size(), std::nullopt);
    util::share_among_threads(files.size(), kThreads,
                              [&](std::size_t i) { read[i] = guide_naming(vault, files[i].first, wanted); });
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!read[i]) return unexpected(read[i].error());
        const auto& [file, kind] = files[i];
        // A guide file that holds another guide than its name stands for is no guide of the library.
        if (!*read[i] || (kind == PictureCopy::Kind::Guide && guide_file_path(vault, (*read[i])->guide_id) != file)) {
            continue;
        }
        copies.push_back({file, kind, std::move(**read[i])});
    }
    return {};
}

}  // namespace

Result<std::vector<PictureCopy>, VaultError> find_picture_copies(const OpenVault& vault, std::string_view picture) {
    const auto files = naming_files(vault);
    if (!files) return unexpected(files.error());
    std::vector<PictureCopy> copies;
    if (auto added = add_copies(vault, picture, *files, copies); !added) return unexpected(added.error());
    return copies;
}

Result<void, VaultError> follow_stored_guide(const OpenVault& vault, std::vector<PictureCopy>& copies,
                                             std::string_view picture, std::string_view guide_id) {
    const auto guide_file = guide_file_path(vault, guide_id);
    const auto revisions_dir = guide_revisions_dir(vault, guide_id);
    auto revisions = data_files(revisions_dir);
    if (!revisions) return unexpected(revisions.error());
    std::erase_if(copies, [&](const PictureCopy& copy) {
        return copy.file == guide_file || (copy.file.parent_path() == revisions_dir &&
                                           std::ranges::find(*revisions, copy.file) == revisions->end());
    });
    NamingFiles archived;
    for (const auto& file : *revisions) {
        if (std::ranges::none_of(copies, [&](const PictureCopy& copy) { return copy.file == file; })) {
            archived.emplace_back(file, PictureCopy::Kind::Revision);
        }
    }
    return add_copies(vault, picture, archived, copies);
}

Result<void, VaultError> rewrite_changed_copies(const OpenVault& vault, std::vector<PictureCopy>& copies,
                                                const CopyChange& change, std::string_view crash_place) {
    std::vector<const PictureCopy*> changed;
    for (auto& copy : copies) {
        if (change(copy.guide)) changed.push_back(&copy);
    }
    // Each write waits for the disk; the copies are written on a few threads at once, but the
    // guides one after the other, as each changes the library index too.
    std::vector<Result<void, VaultError>> written(changed.size());
    const auto write = [&](std::size_t i) {
        written[i] = rewrite(vault, *changed[i]);
        if (written[i]) util::crash_point(crash_place);
    };
    const auto is_guide = [](const PictureCopy* copy) { return copy->kind == PictureCopy::Kind::Guide; };
    const auto guides = std::ranges::stable_partition(changed, is_guide).begin() - changed.begin();
    for (std::ptrdiff_t i = 0; i < guides; ++i) write(static_cast<std::size_t>(i));
    util::share_among_threads(changed.size() - static_cast<std::size_t>(guides), kThreads,
                              [&](std::size_t i) { write(static_cast<std::size_t>(guides) + i); });
    for (auto& outcome : written) {
        if (!outcome) return outcome;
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
