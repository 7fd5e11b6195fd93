/*
 * Makes a UUID from 16 random bytes, overwriting the six bits that state version and variant.
 */
#include "util/uuid.hpp"

#include <array>
#include <cstdint>

#include "util/hex.hpp"
#include "util/secure_random.hpp"

namespace zv::util {

std::optional<std::string> random_uuid_v4() {
    std::array<std::uint8_t, 16> bytes{};
    if (!fill_random(bytes)) return std::nullopt;
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        append_hex(text, std::span(bytes).subspan(i, 1));
    }
    return text;
}

}  // namespace zv::util
