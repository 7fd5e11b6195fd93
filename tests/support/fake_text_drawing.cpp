/*
 * Computes text masks and sizes by arithmetic alone, giving each decoded character one cell of
 * fixed width. A single line takes its width from the measuring call and so fails on the same
 * input, while a block does its own wrapping and keeps the caller's width. Both hand their lines
 * to one painter, which inks whole cells.
 */
#include "support/fake_text_drawing.hpp"

#include "util/unicode_text.hpp"

namespace zv::test {
namespace {

// Lays out lines of characters, each starting at the left edge.
platform::TextMask draw_lines(const std::vector<std::u32string>& lines, const platform::TextFont& font,
                              std::int32_t width) {
    const std::int32_t cw = FakeTextDrawing::char_width(font);
    const std::int32_t lh = FakeTextDrawing::line_height(font);
    platform::TextMask mask{width, lh * static_cast<std::int32_t>(lines.size()), {}};
    mask.coverage.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height), 0);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        for (std::size_t c = 0; c < lines[l].size(); ++c) {
            if (util::is_unicode_whitespace(lines[l][c])) continue;
            for (std::int32_t y = 0; y < lh; ++y) {
                const std::int32_t row = static_cast<std::int32_t>(l) * lh + y;
                const std::int32_t left = static_cast<std::int32_t>(c) * cw;
                // The bound on the width matters when a block is narrower than one character: at
                // pixel size 20 and width 6, a cell of 10 is cut to columns 0 to 5 instead of
                // running into the next row.
                for (std::int32_t x = left; x < left + cw && x < width; ++x) {
                    mask.coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x)] = 255;
                }
            }
        }
    }
    return mask;
}

}  // namespace

std::optional<platform::TextMask> FakeTextDrawing::draw_line(std::string_view text,
                                                             const platform::TextFont& font) const {
    const auto size = measure_line(text, font);
    if (!size) return std::nullopt;
    return draw_lines({util::utf8_to_utf32(text)}, font, size->width);
}

std::optional<platform::TextSize> FakeTextDrawing::measure_line(std::string_view text,
                                                                const platform::TextFont& font) const {
    const std::size_t chars = util::utf8_to_utf32(text).size();
    // Characters are counted after decoding, so three Japanese ones at pixel size 20 measure 30 by
    // 20, whatever their byte count.
    if (failing || chars == 0 || font.pixel_size <= 0) return std::nullopt;
    return platform::TextSize{char_width(font) * static_cast<std::int32_t>(chars), line_height(font)};
}

std::optional<platform::TextMask> FakeTextDrawing::draw_block(std::string_view text, const platform::TextFont& font,
                                                              std::int32_t width) const {
    if (failing || font.pixel_size <= 0 || width <= 0) return std::nullopt;
    const auto per_line = static_cast<std::size_t>(std::max(width / char_width(font), 1));
    // Starting with one line makes an empty text a blank mask one line high, not a failure as in
    // draw_line.
    std::vector<std::u32string> lines(1);
    for (const char32_t c : util::utf8_to_utf32(text)) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            lines.emplace_back();
            continue;
        }
        // Wrapping waits for the next character, so a line feed after a full line breaks it once,
        // not twice.
        if (lines.back().size() == per_line) lines.emplace_back();
        lines.back().push_back(c);
    }
    return draw_lines(lines, font, width);
}

}  // namespace zv::test
