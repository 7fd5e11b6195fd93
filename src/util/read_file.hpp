#pragma once
// Reading a whole file into memory.

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::util {

// The file's bytes; a missing file gives std::errc::no_such_file_or_directory, a folder
// std::errc::is_a_directory.
Result<std::vector<std::uint8_t>, std::error_code> read_file(const std::filesystem::path& path);

// The same for files that hold secrets (key files): the bytes never leave wiped memory.
Result<WipingBuffer, std::error_code> read_secret_file(const std::filesystem::path& path);

}  // namespace zv::util
