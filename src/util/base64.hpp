#pragma once
// Base64 of RFC 4648 with the standard alphabet and "=" padding, on one line.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace zv::util {

// Appends the encoding of `bytes` to `out`.
void append_base64(std::string& out, std::span<const std::uint8_t> bytes);

// Strict decoding: only the standard alphabet, canonical "=" padding required, no white space, and
// the unused low bits of the last symbol zero. The error says what was wrong and where.
Result<std::vector<std::uint8_t>, std::string> decode_base64_strict(std::string_view text);

}  // namespace zv::util
