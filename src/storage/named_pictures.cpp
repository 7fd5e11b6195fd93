#include "storage/named_pictures.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "model/capture_walk.hpp"
#include "model/read_guide.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_layout.hpp"
#include "storage/vault_paths.hpp"

namespace zv::storage {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<fs::path>;

// A guide file, a revision or the recovery copy: each holds a guide.
Result<model::GuideDocument, VaultError> read_naming_file(const OpenVault& vault, const fs::path& file) {
    return read_encrypted_json(vault, file, [](std::string_view text) { return model::read_guide_document(text); });
}

// Takes out of `pictures` those that `files` name, reading the files in order until none is left.
// A file removed meanwhile names none; false when another could not be read.
bool take_out_named(const OpenVault& vault, const Files& files, PictureFiles& pictures) {
    for (const auto& file : files) {
        if (pictures.empty()) return true;
        const auto guide = read_naming_file(vault, file);
        if (!guide && guide.error().kind == VaultErrorKind::NotFound) continue;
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

// Takes out of `pictures` those that any file names, reading the files in this order until none is
// left: the guide file of `guide_id` and its revisions, newest first (where a change's pictures are
// most likely named), the recovery copy, the other guide files and the other revisions. Each group
// is listed only when it is reached.
bool take_out_named_anywhere(const OpenVault& vault, std::string_view guide_id, PictureFiles& pictures) {
    const fs::path own_file = guide_id.empty() ? fs::path() : guide_file_path(vault, guide_id);
    const fs::path own_revisions = guide_id.empty() ? fs::path() : guide_revisions_dir(vault, guide_id);
    const std::function<std::optional<Files>()> groups[] = {
        [&]() -> std::optional<Files> {
            if (guide_id.empty()) return Files{};
            auto revisions = data_files_in(own_revisions);
            if (!revisions) return std::nullopt;
            std::reverse(revisions->begin(), revisions->end());
            revisions->insert(revisions->begin(), own_file);
            return revisions;
        },
        [&]() -> std::optional<Files> { return Files{vault.path(layout::kRecoverySessionFile)}; },
        [&]() {
            auto guides = data_files_in(vault.path(layout::kGuidesDir));
            if (guides) std::erase(*guides, own_file);
            return guides;
        },
        [&]() { return other_revision_files(vault, own_revisions); },
    };
    for (const auto& group : groups) {
        if (pictures.empty()) return true;
        const auto files = group();
        if (!files || !take_out_named(vault, *files, pictures)) return false;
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

bool remove_unnamed_pictures(const OpenVault& vault, PictureFiles pictures, std::string_view guide_id) {
    if (!take_out_named_anywhere(vault, guide_id, pictures)) return false;
    bool removed = true;
    for (const auto& name : pictures) {
        std::error_code error;
        fs::remove(vault.path(layout::kCapturesDir) / name, error);
        removed = removed && !error;
    }
    return removed;
}

}  // namespace zv::storage
