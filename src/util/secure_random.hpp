#pragma once
// Cryptographically secure random bytes (OpenSSL's per-thread generator).

#include <cstdint>
#include <span>

namespace zv::util {

// Fills `out`; false when the generator could not deliver (the bytes are then wiped).
[[nodiscard]] bool fill_random(std::span<std::uint8_t> out);

}  // namespace zv::util
