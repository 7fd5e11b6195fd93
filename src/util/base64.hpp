#pragma once
// Base64 of RFC 4648 with the standard alphabet and "=" padding, on one line.

#include <cstdint>
#include <span>
#include <string>

namespace zv::util {

// Appends the encoding of `bytes` to `out`.
void append_base64(std::string& out, std::span<const std::uint8_t> bytes);

}  // namespace zv::util
