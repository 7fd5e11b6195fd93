#pragma once
// The parts of a file name that the importers read: its last extension and the name without it.

#include <filesystem>
#include <optional>
#include <string>

namespace zv::importer {

// The text after the last "." of the path's file name; none when the name has no "." other than a
// leading one, or when the extension is not valid UTF-8.
std::optional<std::string> file_extension(const std::filesystem::path& path);

// The file name without its last extension (the whole name when it has none); none when that is
// empty or not valid UTF-8.
std::optional<std::string> file_stem(const std::filesystem::path& path);

}  // namespace zv::importer
