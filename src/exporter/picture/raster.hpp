#pragma once
// Pixel drawing on decoded pictures for the step renderer and the caption band. Every drawing
// clips: a pixel position outside the picture is left out.

#include <array>
#include <cstdint>
#include <vector>

#include "image/rgba_image.hpp"

namespace zv::exporter {

using zv::image::RgbaImage;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// Rounded to the nearest integer, halves away from zero, saturating; NaN gives 0.
std::int32_t round_to_i32(double value);
// Clamped to 0 … 4294967295 with the fraction dropped; NaN gives 0.
std::uint32_t truncate_to_u32(double value);

RgbaImage blank_image(std::uint32_t width, std::uint32_t height, Rgba fill);

// A rectangle of pixel positions inside a picture: columns [x0, x1), rows [y0, y1).
struct Span2d {
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool operator==(const Span2d&) const = default;
};

// The rectangle at (left, top) of that size clipped to the picture; a negative size is empty.
Span2d clip(const RgbaImage& image, std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height);

void fill_span(RgbaImage& image, const Span2d& span, Rgba color);

// The four bytes of the pixel at (x, y), which must lie inside the picture.
inline std::uint8_t* pixel_at(RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    return image.pixels.data() + (std::size_t{y} * image.width + x) * 4;
}
inline const std::uint8_t* pixel_at(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    return image.pixels.data() + (std::size_t{y} * image.width + x) * 4;
}

Rgba get_pixel(const RgbaImage& image, std::uint32_t x, std::uint32_t y);
void set_pixel(RgbaImage& image, std::int64_t x, std::int64_t y, Rgba color);
void fill_rect(RgbaImage& image, std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
               Rgba color);

// The square brush of width t (at least 1): columns cx − t/2 … cx − t/2 + (t | 1) − 1, rows
// cy − t/2 … cy + t/2.
void stamp_square_brush(RgbaImage& image, std::int64_t cx, std::int64_t cy, std::int32_t t, Rgba color);

// Brush stamps of width max(width, 1) at ⌈distance⌉ + 1 evenly spaced points from start to end,
// each rounded to a pixel.
void draw_line(RgbaImage& image, double x1, double y1, double x2, double y2, std::int32_t width, Rgba color);

// Brush stamps of width max(width, 1) at `steps` points evenly spaced in angle around the ellipse of
// centre (cx, cy) and half axes rx and ry, from angle 0 on, each rounded to a pixel.
void draw_ellipse_outline(RgbaImage& image, double cx, double cy, double rx, double ry, double steps,
                          std::int32_t width, Rgba color);

// The four bands of an outline max(thickness, 1) pixels thick that grows inward from the rectangle's
// edge, clipped to the picture: top, bottom, left, right (empty ones for a side without length).
std::array<Span2d, 4> rect_outline_spans(const RgbaImage& image, std::int32_t left, std::int32_t top,
                                         std::int32_t width, std::int32_t height, std::int32_t thickness);

// Fills the bands of rect_outline_spans.
void draw_rect_outline(RgbaImage& image, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                       std::int32_t thickness, Rgba color);

// The region (x, y, width, height), which must lie inside the picture, in `storage`'s memory.
RgbaImage copy_region(const RgbaImage& image, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                      std::uint32_t height, std::vector<std::uint8_t> storage = {});
// Copies `source` over `target` with its top-left corner at (x, y), replacing pixels, clipped.
void paste(RgbaImage& target, const RgbaImage& source, std::int64_t x, std::int64_t y);

}  // namespace zv::exporter
