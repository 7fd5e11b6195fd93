#pragma once
// The per-test folder, and a snapshot of what lies in it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "support/temp_folder.hpp"
#include "util/read_file.hpp"

namespace zv::storage {

// Every entry below `root` with its contents (empty for folders), to show that an operation
// changed nothing.
inline std::map<std::filesystem::path, std::vector<std::uint8_t>> snapshot(const std::filesystem::path& root) {
    std::map<std::filesystem::path, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        files[entry.path()] = entry.is_regular_file() ? *util::read_file(entry.path()) : std::vector<std::uint8_t>{};
    }
    return files;
}

using test::TempFolderTest;

}  // namespace zv::storage
