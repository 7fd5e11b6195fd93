#pragma once
// Sizes of data as a message names them, above all the limits that a refusal names.

#include <cstdint>
#include <string>

namespace zv::util {

// The size in the largest of GiB, MiB and KiB of which it is a whole number ("32 MiB", "1 GiB"),
// else in bytes ("1000 バイト").
std::string size_text(std::uint64_t bytes);

}  // namespace zv::util
