#pragma once
// Text and bytes viewed as each other, for byte-oriented APIs (files, ciphers).

#include <cstdint>
#include <span>
#include <string_view>

namespace zv::util {

inline std::span<const std::uint8_t> text_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Bytes read from a file, viewed as text.
inline std::string_view bytes_text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace zv::util
