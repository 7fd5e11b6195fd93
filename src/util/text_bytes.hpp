#pragma once
// The bytes of a text, for byte-oriented APIs (files, ciphers); the inverse of WipingBuffer::text().

#include <cstdint>
#include <span>
#include <string_view>

namespace zv::util {

inline std::span<const std::uint8_t> text_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace zv::util
