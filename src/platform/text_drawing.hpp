#pragma once
// Text drawn into grey-scale coverage masks in the application's UI face ("Yu Gothic UI"), for the
// text burned into exported pictures: one line at a time, or a block wrapped to a width.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zv::platform {

// Ink coverage of drawn text: width × height bytes, rows from the top, 0 background, 255 full ink.
struct TextMask {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> coverage;

    std::uint8_t at(std::int32_t x, std::int32_t y) const {
        return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

struct TextSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

inline constexpr int kWeightRegular = 400;
inline constexpr int kWeightSemibold = 600;
inline constexpr int kWeightBold = 700;

struct TextFont {
    std::int32_t pixel_size = 0;  // the em height in pixels
    int weight = kWeightRegular;  // 100 … 900
};

class TextDrawing {
public:
    virtual ~TextDrawing() = default;

    // One line of text, unwrapped, on a mask of its measured size: its advance width by the font's
    // line height. None when the text measures empty or drawing fails.
    virtual std::optional<TextMask> draw_line(std::string_view text, const TextFont& font) const = 0;

    // The size of the mask draw_line would give, without drawing it.
    virtual std::optional<TextSize> measure_line(std::string_view text, const TextFont& font) const = 0;

    // Text wrapped to `width` pixels (between words, inside a word only when it does not fit on a
    // line of its own; line feeds start new lines) on a mask `width` wide and as high as its lines.
    // None when the width is not above 0 or drawing fails.
    virtual std::optional<TextMask> draw_block(std::string_view text, const TextFont& font,
                                               std::int32_t width) const = 0;
};

// The system's text drawing, shared by the whole process and safe to call from any thread.
const TextDrawing& system_text_drawing();

}  // namespace zv::platform
