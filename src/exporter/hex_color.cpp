/*
 * Turns colour text into an opaque Rgba, falling back to a default colour when the text is absent
 * or malformed.
 */
#include "exporter/hex_color.hpp"

#include "exporter/picture/render_constants.hpp"

namespace zv::exporter {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Rgba> read_six_digits(std::string_view text) {
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::uint8_t channels[3];
    for (int i = 0; i < 3; ++i) {
        const int high = hex_digit(text[2 * i]), low = hex_digit(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // The first digit of a pair is the high one: "EF" gives 14 * 16 + 15 = 239, and "FF" gives
        // 255, the most a channel holds.
        channels[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Rgba{channels[0], channels[1], channels[2], 255};
}

}  // namespace

Rgba parse_hex_color(std::optional<std::string_view> text) {
    if (text) {
        if (auto color = read_six_digits(*text)) return *color;
    }
    // Dereferenced without a check, so kDefaultColor must stay six valid digits.
    return *read_six_digits(render::kDefaultColor);
}

}  // namespace zv::exporter
