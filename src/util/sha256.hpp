#pragma once
// SHA-256 digests.

#include <array>
#include <cstdint>
#include <span>

namespace zv::util {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::span<const std::uint8_t> bytes);

}  // namespace zv::util
