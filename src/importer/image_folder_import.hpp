#pragma once
// Importing a folder of PNG and JPEG pictures as a new how-to guide: one step per picture, in
// path order.

#include <filesystem>
#include <string>

#include "importer/import_error.hpp"
#include "model/guide.hpp"
#include "platform/clock.hpp"
#include "storage/open_vault.hpp"
#include "util/result.hpp"

namespace zv::importer {

// A regular file (links followed) whose extension, lower-cased, is "png", "jpg" or "jpeg".
bool is_supported_image_file(const std::filesystem::path& path);

// Stores each picture as a capture, then the guide; fails at the first picture that cannot be read,
// decoded or stored, leaving nothing in the vault.
Result<model::GuideDocument, ImportError> import_image_folder(const std::filesystem::path& folder,
                                                              const std::string& title, const std::string& language,
                                                              const storage::OpenVault& vault,
                                                              const platform::Clock& clock);

}  // namespace zv::importer
