#pragma once
// Lower-case hexadecimal text of bytes, two digits per byte.

#include <cstdint>
#include <span>
#include <string>

namespace zv::util {

inline void append_hex(std::string& out, std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
}

}  // namespace zv::util
