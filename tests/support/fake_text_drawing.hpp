#pragma once
// Text drawing with exact geometry for layout tests: every character is a box half the pixel size
// wide (at least 1) and the pixel size high, fully inked, white space left blank. A block wraps
// between any two characters and at line feeds.

#include <algorithm>

#include "platform/text_drawing.hpp"

namespace zv::test {

class FakeTextDrawing final : public platform::TextDrawing {
public:
    static std::int32_t char_width(const platform::TextFont& font) { return std::max(font.pixel_size / 2, 1); }
    static std::int32_t line_height(const platform::TextFont& font) { return font.pixel_size; }

    std::optional<platform::TextMask> draw_line(std::string_view text, const platform::TextFont& font) const override;
    std::optional<platform::TextSize> measure_line(std::string_view text,
                                                   const platform::TextFont& font) const override;
    std::optional<platform::TextMask> draw_block(std::string_view text, const platform::TextFont& font,
                                                 std::int32_t width) const override;

    // When set, every drawing fails, as a broken font system would.
    bool failing = false;
};

}  // namespace zv::test
