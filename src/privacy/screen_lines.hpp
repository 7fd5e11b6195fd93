#pragma once
// The lines of text of a screen picture, found by their ink, and read one under another on pages of
// their own. A recogniser that reads a whole screen finds its lines among windows, rules, fields and
// pictures, and passes over a line that something touches (a text cursor, a table's rule), grey
// text, small text in a cell or a Latin word among Japanese. Here every line stands alone on white,
// without the ink of anything around it, as dark as the darkest text, each enlarged to one height
// that the recogniser reads well.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "image/rgba_image.hpp"
#include "platform/ocr_engine.hpp"

namespace zv::privacy {

// A line of a screen picture, in its pixels; right and bottom exclusive.
struct ScreenLine {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenLine&) const = default;
};

// The height in pixels that a line's tall letters are enlarged to on the page, where they may be.
constexpr double kReadHeight = 20;

class StackedLines {
public:
    // Finds the lines of `readable`, a picture of dark text on white (text_dark_on_white): runs of
    // letter-sized shapes of ink side by side on one band of rows, no further apart than their
    // height allows; and lays out on pages those wide enough to hold an address or a number that
    // `settled` does not leave out (every line when it is empty), enlarged so that their tall letters
    // are `read_height` pixels high as far as they may be.
    StackedLines(const image::RgbaImage& readable, const std::function<bool(const ScreenLine&)>& settled = {},
                 double read_height = kReadHeight);

    // Top to bottom, then left to right.
    const std::vector<ScreenLine>& lines() const { return lines_; }
    // White, grey, opaque; none when the picture holds no line.
    const std::vector<image::RgbaImage>& pages() const { return pages_; }

    // The lines read off page `page`, in the screen's pixels: one for each of its lines with words
    // read on it, in order, whatever the recogniser made of the page's lines.
    std::vector<platform::OcrTextLine> on_screen(std::size_t page,
                                                 const std::vector<platform::OcrTextLine>& read) const;

private:
    struct Row {
        std::size_t line = 0;
        std::size_t page = 0;
        std::int32_t top = 0;  // on its page
        double scale = 1;
        std::int32_t letters = 0;  // the height of its tall letters
        std::int32_t letters_top = 0, base = 0;  // the top of its highest letter and its base line
    };

    void lay_out(const image::RgbaImage& readable, const std::vector<std::uint32_t>& line_of_pixel);

    double read_height_;
    std::vector<ScreenLine> lines_;
    std::vector<Row> rows_;
    std::vector<image::RgbaImage> pages_;
};

}  // namespace zv::privacy
