#pragma once
// SHA-256 digests, as bytes or as lower-case hexadecimal text (64 characters).

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace zv::util {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::span<const std::uint8_t> bytes);

std::string sha256_hex(std::span<const std::uint8_t> bytes);

}  // namespace zv::util
