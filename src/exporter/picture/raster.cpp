/*
 * Fills, copies and outlines pixels in RGBA pictures, replacing what was there without blending
 * alpha. Filled shapes pass through clip, which turns signed 64-bit coordinates into a Span2d
 * inside the picture, and fill_span writes that span. Lines and ellipses instead describe their
 * points as a function of a step number and hand it to stamp_path with the range of steps to draw.
 * Functions that take unsigned positions, such as get_pixel and copy_region, do no clipping and
 * need positions inside the picture.
 */
#include "exporter/picture/raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "exporter/picture/stepped_path.hpp"

namespace zv::exporter {
namespace {

// Steps are counted one by one up to 2^52, well below 2^53 where a double stops counting so; a line
// or an ellipse with more steps is sampled this often and drawn through its samples. Only shapes far
// larger than any picture get there.
constexpr double kMostCountedSteps = 4503599627370496.0;  // 2^52

bool contains(const Span2d& a, const Span2d& b) { return a.x0 <= b.x0 && b.x1 <= a.x1 && a.y0 <= b.y0 && b.y1 <= a.y1; }

// Two bands of which one holds the other, or which lie across the same columns (or rows) and meet,
// become one, so that a thick outline fills no pixel twice over.
void join(Span2d& a, Span2d& b) {
    // An empty span covers no pixels, but its coordinates could still pass the tests below and
    // stretch the other band.
    if (a.empty() || b.empty()) return;
    // Ends are exclusive, so rows [0, 3) and [3, 6) count as meeting and join without a gap.
    const bool stacked = a.x0 == b.x0 && a.x1 == b.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
    const bool side_by_side = a.y0 == b.y0 && a.y1 == b.y1 && a.x0 <= b.x1 && b.x0 <= a.x1;
    // After the swap `a` is the larger band if one holds the other. The flags computed before it
    // stay valid because the union is the same in either order.
    if (contains(b, a)) std::swap(a, b);
    if (stacked || side_by_side) {
        a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    } else if (!contains(a, b)) {
        return;
    }
    b = {};
}

// The side is always odd, so the brush is centred on its pixel: widths 4 and 5 both cover cx − 2
// to cx + 2.
Span2d brush_span(const RgbaImage& image, std::int64_t cx, std::int64_t cy, std::int32_t t) {
    const std::int64_t half = std::max(t, 1) / 2;
    const std::int64_t side = std::max(t, 1) | 1;
    return clip(image, cx - half, cy - half, side, side);
}

}  // namespace

std::int32_t round_to_i32(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::round(value);
    // The limits are tested before the cast, since converting an out-of-range double to an integer
    // is undefined behaviour.
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

std::uint32_t truncate_to_u32(double value) {
    // Written as a negation so that NaN, for which every comparison is false, also gives 0.
    if (!(value > 0)) return 0;
    if (value >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

// Both ends are clamped separately. In a picture 100 wide, left −5 with width 20 gives columns [0,
// 15), and left 120 gives the empty [100, 100).
Span2d clip(const RgbaImage& image, std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
    const std::int64_t w = image.width, h = image.height;
    return {std::clamp<std::int64_t>(left, 0, w), std::clamp<std::int64_t>(top, 0, h),
            std::clamp<std::int64_t>(left + std::max<std::int64_t>(width, 0), 0, w),
            std::clamp<std::int64_t>(top + std::max<std::int64_t>(height, 0), 0, h)};
}

// The span's first row pixel by pixel, then every other row copied from it.
void fill_span(RgbaImage& image, const Span2d& span, Rgba color) {
    // An empty span may start at the picture's width or height, where pixel_at would point outside
    // the picture's pixels.
    if (span.empty()) return;
    const auto x0 = static_cast<std::uint32_t>(span.x0);
    std::uint8_t* first = pixel_at(image, x0, static_cast<std::uint32_t>(span.y0));
    const auto bytes = static_cast<std::size_t>(span.x1 - span.x0) * 4;
    const std::uint8_t pixel[4] = {color.r, color.g, color.b, color.a};
    for (std::size_t i = 0; i < bytes; i += 4) std::memcpy(first + i, pixel, 4);
    for (auto y = span.y0 + 1; y < span.y1; ++y) {
        std::memcpy(pixel_at(image, x0, static_cast<std::uint32_t>(y)), first, bytes);
    }
}

RgbaImage blank_image(std::uint32_t width, std::uint32_t height, Rgba fill) {
    // Widening the first factor makes the whole product std::size_t, so it does not wrap at 32
    // bits where std::size_t is wider.
    RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
    fill_span(image, {0, 0, width, height}, fill);
    return image;
}

Rgba get_pixel(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = pixel_at(image, x, y);
    return {p[0], p[1], p[2], p[3]};
}

void set_pixel(RgbaImage& image, std::int64_t x, std::int64_t y, Rgba color) { fill_rect(image, x, y, 1, 1, color); }

void fill_rect(RgbaImage& image, std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
               Rgba color) {
    fill_span(image, clip(image, left, top, width, height), color);
}

void stamp_square_brush(RgbaImage& image, std::int64_t cx, std::int64_t cy, std::int32_t t, Rgba color) {
    fill_span(image, brush_span(image, cx, cy, t), color);
}

void draw_line(RgbaImage& image, double x1, double y1, double x2, double y2, std::int32_t width, Rgba color) {
    const double length = std::hypot(x2 - x1, y2 - y1);
    // With an infinite or NaN length no step count exists, so just the two end points are stamped,
    // after round_to_i32 has saturated them or turned NaN into 0.
    if (!std::isfinite(length)) {
        stamp_square_brush(image, round_to_i32(x1), round_to_i32(y1), width, color);
        stamp_square_brush(image, round_to_i32(x2), round_to_i32(y2), width, color);
        return;
    }
    // From (0, 0) to (3, 4) the length is 5, giving steps 0 to 5 and thus six points. The minimum
    // of 1 keeps a line of no length from dividing by zero.
    const double steps = std::max(std::ceil(length), 1.0);
    const double n = std::min(steps, kMostCountedSteps);
    const auto at = [=](double k) {
        return PixelPoint{round_to_i32(x1 + (x2 - x1) * k / n), round_to_i32(y1 + (y2 - y1) * k / n)};
    };
    stamp_path(image, {at, 0, n, steps > kMostCountedSteps}, width, color);
}

void draw_ellipse_outline(RgbaImage& image, double cx, double cy, double rx, double ry, double steps,
                          std::int32_t width, Rgba color) {
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry)) return;
    const double n = std::min(steps, kMostCountedSteps);
    const bool joined = steps > kMostCountedSteps;
    const auto at = [=](double k) {
        const double angle = 2 * std::numbers::pi * k / n;
        return PixelPoint{round_to_i32(cx + rx * std::cos(angle)), round_to_i32(cy + ry * std::sin(angle))};
    };
    // Within a quarter turn neither coordinate moves back. Sampled quarters meet at their ends (n is
    // then a power of two) and the last one closes the ring; stamped ones end at step n − 1.
    for (int quarter = 0; quarter < 4; ++quarter) {
        // Ceil and floor share whole steps among the quarters. With n = 10 they take 0–2, 3–5, 5–7
        // and 8–9; step 5 falls exactly on a boundary and is stamped twice, which changes nothing
        // as the colour is replaced. With very few steps some quarters are empty and are skipped.
        const double first = std::ceil(quarter * n / 4);
        const double last = joined ? (quarter + 1) * n / 4 : std::min(std::floor((quarter + 1) * n / 4), n - 1);
        if (first <= last) stamp_path(image, {at, first, last, joined}, width, color);
    }
}

std::array<Span2d, 4> rect_outline_spans(const RgbaImage& image, std::int32_t left, std::int32_t top,
                                         std::int32_t width, std::int32_t height, std::int32_t thickness) {
    // In 64 bits, sums such as l + w - t cannot overflow, even for extreme 32-bit arguments.
    const std::int64_t t = std::max(thickness, 1);
    const std::int64_t l = left, tp = top, w = width, h = height;
    std::array<Span2d, 4> spans{};
    if (w > 0) {
        spans[0] = clip(image, l, tp, w, t);          // rows top … top + t − 1
        spans[1] = clip(image, l, tp + h - t, w, t);  // rows top + height − t … top + height − 1
    }
    if (h > 0) {
        spans[2] = clip(image, l, tp, t, h);
        spans[3] = clip(image, l + w - t, tp, t, h);
    }
    // A merged band stays in the lower slot and is compared with the later ones. For a 20 × 10
    // rectangle with thickness 6, top rows 0–5 and bottom rows 4–9 become rows 0–9, which then
    // swallow both side bands. In a thin outline the bands stay apart and overlap at the corners.
    for (std::size_t i = 0; i < spans.size(); ++i) {
        for (std::size_t j = i + 1; j < spans.size(); ++j) join(spans[i], spans[j]);
    }
    return spans;
}

void draw_rect_outline(RgbaImage& image, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                       std::int32_t thickness, Rgba color) {
    for (const Span2d& span : rect_outline_spans(image, left, top, width, height, thickness)) {
        fill_span(image, span, color);
    }
}

RgbaImage copy_region(const RgbaImage& image, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                      std::uint32_t height, std::vector<std::uint8_t> storage) {
    RgbaImage region{width, height, std::move(storage)};
    // Memory already held by `storage` is reused if its capacity suffices. Old bytes in it do not
    // matter, because the loop overwrites every row.
    region.pixels.resize(std::size_t{width} * height * 4);
    for (std::uint32_t row = 0; row < height; ++row) {
        std::memcpy(pixel_at(region, 0, row), pixel_at(image, x, y + row), std::size_t{width} * 4);
    }
    return region;
}

void paste(RgbaImage& target, const RgbaImage& source, std::int64_t x, std::int64_t y) {
    // Subtracting x and y from the clipped span gives the place in the source: with x = −3 the
    // span starts at target column 0 and reads from source column 3. The two pictures must not
    // share pixel memory, as memcpy does not allow overlap.
    const Span2d span = clip(target, x, y, source.width, source.height);
    if (span.empty()) return;
    const auto columns = static_cast<std::size_t>(span.x1 - span.x0) * 4;
    for (auto row = span.y0; row < span.y1; ++row) {
        std::memcpy(pixel_at(target, static_cast<std::uint32_t>(span.x0), static_cast<std::uint32_t>(row)),
                    pixel_at(source, static_cast<std::uint32_t>(span.x0 - x), static_cast<std::uint32_t>(row - y)),
                    columns);
    }
}

}  // namespace zv::exporter
