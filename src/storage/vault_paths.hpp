#pragma once
// Where each stored item lives inside the vault root, named through sanitize_storage_name.

#include <filesystem>
#include <string>
#include <string_view>

#include "storage/open_vault.hpp"

namespace zv::storage {

// "guides/<name>.json.enc"
std::filesystem::path guide_file_path(const OpenVault& vault, std::string_view guide_id);
// "revisions/<name>": the archived versions of one guide.
std::filesystem::path guide_revisions_dir(const OpenVault& vault, std::string_view guide_id);
// "revisions/<guide name>/<revision name>.json.enc"
std::filesystem::path revision_file_path(const OpenVault& vault, std::string_view guide_id,
                                         std::string_view revision_id);
// "handbooks/<name>.json.enc"
std::filesystem::path handbook_file_path(const OpenVault& vault, std::string_view handbook_id);
// "captures/<name>.enc"; a folder part of the image name is dropped.
std::filesystem::path capture_file_path(const OpenVault& vault, std::string_view image_name);
// "<name>.enc": the name of that file in "captures".
std::string capture_file_name(std::string_view image_name);

}  // namespace zv::storage
