/*
 * Converts between values and the raw bytes the registry stores, and compares its names. Bytes are
 * put together by shifting, so the stored order is little-endian whatever the machine's own order.
 */
#include "platform/registry.hpp"

#include "util/ascii.hpp"
#include "util/unicode_text.hpp"

namespace zv::platform {
namespace {

std::vector<std::byte> little_endian(std::uint64_t value, std::size_t size) {
    std::vector<std::byte> data(size);
    // The lowest byte goes first: 300 in 4 bytes becomes 2C 01 00 00.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
    return data;
}

}  // namespace

std::vector<std::byte> registry_sz_data(std::string_view text) {
    std::u16string units = util::utf8_to_utf16(text);
    // The zero is part of the data, so empty text still gives two bytes.
    units.push_back(u'\0');
    std::vector<std::byte> data;
    data.reserve(units.size() * 2);
    for (const char16_t u : units) {
        data.push_back(static_cast<std::byte>(u & 0xFF));
        data.push_back(static_cast<std::byte>(u >> 8));
    }
    return data;
}

std::u16string registry_utf16_units(std::span<const std::byte> data) {
    std::u16string units;
    units.reserve(data.size() / 2);
    // Testing i + 1 skips an odd last byte and copes with empty data, where size() - 1 would wrap
    // around. A terminating zero stays in the result as a unit.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        units.push_back(
            static_cast<char16_t>(std::to_integer<unsigned>(data[i]) | (std::to_integer<unsigned>(data[i + 1]) << 8)));
    }
    return units;
}

std::vector<std::byte> registry_dword_data(std::uint32_t value) { return little_endian(value, 4); }

std::vector<std::byte> registry_qword_data(std::uint64_t value) { return little_endian(value, 8); }

std::uint64_t registry_number(std::span<const std::byte> data) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < data.size(); ++i) value |= std::to_integer<std::uint64_t>(data[i]) << (8 * i);
    return value;
}

bool registry_names_equal(std::string_view a, std::string_view b) { return util::equals_ignoring_ascii_case(a, b); }

}  // namespace zv::platform
