#pragma once
// Whole reads and writes, at a file offset or at the file's own position, going on after interrupted
// and partial system calls.

#include <cstdint>
#include <span>
#include <system_error>

#include "util/result.hpp"

namespace zv::util {

// Writes all of `bytes` at the file's position.
Result<void, std::error_code> write_all(int fd, std::span<const std::uint8_t> bytes);

// Writes all of `bytes` at `offset`.
Result<void, std::error_code> write_all_at(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset);

// Fills `out` from `offset`; the count is short only where the file ends first.
Result<std::size_t, std::error_code> read_all_at(int fd, std::span<std::uint8_t> out, std::uint64_t offset);

}  // namespace zv::util
