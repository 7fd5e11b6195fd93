#pragma once
// Reading a whole file into memory, or piece by piece.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <system_error>
#include <vector>

#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::util {

// For the program's own files, whose size it controls.
inline constexpr std::uint64_t kNoSizeLimit = std::numeric_limits<std::uint64_t>::max();

// The error of a path that names something other than a regular file or a folder (a FIFO, a
// device, a socket): reading one could wait for ever or never end.
std::error_code not_a_regular_file();

// The file's bytes. Only regular files (or links to them) are read: a missing file gives
// std::errc::no_such_file_or_directory, a folder std::errc::is_a_directory, anything else
// not_a_regular_file(), and a file longer than `max_bytes` std::errc::file_too_large, found before
// reading when the file's size says so.
Result<std::vector<std::uint8_t>, std::error_code> read_file(const std::filesystem::path& path,
                                                             std::uint64_t max_bytes = kNoSizeLimit);

// The file's bytes a piece at a time, each handed to `take` as it is read, until the file ends or
// `take` returns false; the errors are those of read_file, found as the bytes come.
Result<void, std::error_code> read_file_in_pieces(const std::filesystem::path& path, std::uint64_t max_bytes,
                                                  const std::function<bool(std::span<const std::uint8_t>)>& take);

// The same for files that hold secrets (key files): the bytes never leave wiped memory.
Result<WipingBuffer, std::error_code> read_secret_file(const std::filesystem::path& path);

}  // namespace zv::util
