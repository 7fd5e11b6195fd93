#pragma once
// Text drawn as screens draw it, for the privacy scan's tests and benchmarks: in the UI face or
// any installed font, ink and ground of any colour, part of a line selected (light ink on the
// selection's colour), a line under a link, a text cursor; and where the letters of part of a line
// lie, to tell whether a mask left them as they were. Header-only: its users link the platform
// module and define ZV_SOURCE_DIR.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "image/rgba_image.hpp"
#include "model/geometry.hpp"
#include "platform/linux/pango_text_drawing.hpp"
#include "platform/text_drawing.hpp"

namespace zv::test {

// Text drawn in an installed font family, one drawing per family for the whole process. Fontconfig
// falls back to another font for a family that is not installed: font_families tells which drew.
inline const platform::PangoTextDrawing& font_drawing(const std::string& family) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<platform::PangoTextDrawing>> drawings;
    const std::lock_guard lock(mutex);
    auto& drawing = drawings[family];
    if (!drawing) {
        drawing = std::make_unique<platform::PangoTextDrawing>(
            std::string(ZV_SOURCE_DIR) + "/src/platform/linux/fonts.conf", family);
    }
    return *drawing;
}

using Rgb = std::array<std::uint8_t, 3>;

inline constexpr Rgb kWhite = {255, 255, 255};
inline constexpr Rgb kDarkInk = {20, 20, 20};

struct Point {
    std::uint32_t x = 0, y = 0;
};

// A line of text at (x, y), the top left of its line box, in a font of `pixels`.
struct LinePlace {
    std::string text;
    std::int32_t x = 0, y = 0;
    std::int32_t pixels = 16;
    const platform::TextDrawing* font = &platform::system_text_drawing();
};

class ScreenPicture {
public:
    ScreenPicture(std::uint32_t width, std::uint32_t height, Rgb ground)
        : image_{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 255)} {
        fill(0, 0, std::int32_t(width), std::int32_t(height), ground);
    }

    const image::RgbaImage& image() const { return image_; }

    void fill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgb colour) {
        for (std::int32_t row = std::max(y, 0); row < std::min<std::int64_t>(y + h, image_.height); ++row) {
            for (std::int32_t column = std::max(x, 0); column < std::min<std::int64_t>(x + w, image_.width); ++column) {
                std::copy(colour.begin(), colour.end(), pixel(column, row));
            }
        }
    }

    // The line's letters in `ink` over what is there, only in the columns from `from_x` to `to_x`
    // when they are given.
    void draw(const LinePlace& line, Rgb ink, std::int32_t from_x = INT32_MIN, std::int32_t to_x = INT32_MAX) {
        for_each_covered(line, [&](std::int32_t x, std::int32_t y, int cover) {
            if (x < from_x || x >= to_x) return;
            std::uint8_t* p = pixel(x, y);
            for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(p[c] + (ink[c] - p[c]) * cover / 255);
        });
    }

    // Where the characters from byte `from` to byte `to` of the line begin and end, in columns.
    static std::pair<std::int32_t, std::int32_t> columns(const LinePlace& line, std::size_t from, std::size_t to) {
        return {line.x + advance(line, from), line.x + advance(line, to)};
    }

    // The pixels that are more letter than ground in the characters from byte `from` to byte `to`.
    std::vector<Point> letters(const LinePlace& line, std::size_t from, std::size_t to) const {
        const auto [left, right] = columns(line, from, to);
        std::vector<Point> found;
        for_each_covered(line, [&](std::int32_t x, std::int32_t y, int cover) {
            if (cover >= 128 && x >= left && x < right) found.push_back({std::uint32_t(x), std::uint32_t(y)});
        });
        return found;
    }

    // The row just below the letters of the line that stand on its base line.
    static std::int32_t below_base_line(const LinePlace& line) {
        const auto mask = line.font->draw_line("x", {line.pixels});
        std::int32_t bottom = 0;
        for (std::int32_t y = 0; mask && y < mask->height; ++y) {
            for (std::int32_t x = 0; x < mask->width; ++x) {
                if (mask->at(x, y) >= 128) bottom = y + 1;
            }
        }
        return line.y + bottom;
    }

    // The width of the line's first `bytes` bytes.
    static std::int32_t advance(const LinePlace& line, std::size_t bytes) {
        if (bytes == 0) return 0;
        const auto size = line.font->measure_line(std::string_view(line.text).substr(0, bytes), {line.pixels});
        return size ? size->width : 0;
    }

private:
    std::uint8_t* pixel(std::int32_t x, std::int32_t y) {
        return &image_.pixels[(std::size_t(y) * image_.width + std::size_t(x)) * 4];
    }

    template <typename Visit>
    void for_each_covered(const LinePlace& line, Visit visit) const {
        const auto mask = line.font->draw_line(line.text, {line.pixels});
        for (std::int32_t my = 0; mask && my < mask->height; ++my) {
            for (std::int32_t mx = 0; mx < mask->width; ++mx) {
                const std::int64_t x = line.x + mx, y = line.y + my;
                const int cover = mask->at(mx, my);
                if (cover > 0 && x >= 0 && y >= 0 && x < image_.width && y < image_.height) visit(x, y, cover);
            }
        }
    }

    image::RgbaImage image_;
};

// How many of `points` lie outside every one of `rects`: what a mask over them leaves as it was.
inline std::size_t points_outside(const std::vector<Point>& points, const std::vector<model::Rect>& rects) {
    return std::ranges::count_if(points, [&](const Point& p) {
        return std::ranges::none_of(rects, [&](const model::Rect& r) {
            return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
        });
    });
}

// How many of `letters` show the same colour in `masked` as in `drawn`.
inline std::size_t letters_left(const image::RgbaImage& drawn, const image::RgbaImage& masked,
                                const std::vector<Point>& letters) {
    return std::ranges::count_if(letters, [&](const Point& p) {
        const std::size_t at = (std::size_t{p.y} * drawn.width + p.x) * 4;
        return std::equal(&drawn.pixels[at], &drawn.pixels[at] + 3, &masked.pixels[at]);
    });
}

}  // namespace zv::test
