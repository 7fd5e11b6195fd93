#pragma once
// Folders and files that the export writers create, with failures as the export's output error
// carrying the system's description.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "exporter/export_error.hpp"
#include "util/result.hpp"

namespace zv::exporter {

// Creates `folder` with every missing parent; an existing folder is no failure.
Result<void, ExportError> create_output_folder(const std::filesystem::path& folder);

// Creates the parent folder of `output_path` when it names one.
Result<void, ExportError> create_parent_folder(const std::filesystem::path& output_path);

// Creates or truncates `path` and writes `bytes` into it.
Result<void, ExportError> write_output_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
Result<void, ExportError> write_output_file(const std::filesystem::path& path, std::string_view text);

}  // namespace zv::exporter
