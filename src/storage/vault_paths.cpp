/*
 * Builds the path of each stored item from a fixed folder of the vault, the sanitised name and a
 * suffix. Names go through sanitize_storage_name before they are joined, so separators in an id
 * cannot lead out of its folder. Nothing here touches the disk.
 */
#include "storage/vault_paths.hpp"

#include <string>

#include "storage/storage_name.hpp"
#include "storage/vault_layout.hpp"

namespace zv::storage {

namespace {

// The suffix is added after sanitising: "a b" with ".json.enc" gives "a_b.json.enc", and an empty
// name gives "capture.png.json.enc".
std::string stem_with(std::string_view name, std::string_view suffix) {
    std::string file = sanitize_storage_name(name);
    file.append(suffix);
    return file;
}

}  // namespace

std::filesystem::path guide_file_path(const OpenVault& vault, std::string_view guide_id) {
    return vault.path(layout::kGuidesDir) / stem_with(guide_id, layout::kJsonFileSuffix);
}

std::filesystem::path guide_revisions_dir(const OpenVault& vault, std::string_view guide_id) {
    return vault.path(layout::kRevisionsDir) / sanitize_storage_name(guide_id);
}

std::filesystem::path revision_file_path(const OpenVault& vault, std::string_view guide_id,
                                         std::string_view revision_id) {
    // Guide "g1" and revision "r1" give "revisions/g1/r1.json.enc".
    return guide_revisions_dir(vault, guide_id) / stem_with(revision_id, layout::kJsonFileSuffix);
}

std::filesystem::path handbook_file_path(const OpenVault& vault, std::string_view handbook_id) {
    return vault.path(layout::kHandbooksDir) / stem_with(handbook_id, layout::kJsonFileSuffix);
}

std::filesystem::path capture_file_path(const OpenVault& vault, std::string_view image_name) {
    return vault.path(layout::kCapturesDir) / capture_file_name(image_name);
}

// "x/shot 1.png" gives "shot_1.png.enc", keeping the image's own extension.
std::string capture_file_name(std::string_view image_name) { return stem_with(image_name, layout::kCaptureFileSuffix); }

}  // namespace zv::storage
