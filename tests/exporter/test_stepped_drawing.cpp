// Lines and ellipses are drawn row by row at the cost of the picture, not of their steps: they must
// paint exactly what stamping every step in turn paints, and a shape far larger than its picture
// must still paint the part of it that lies inside.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>

#include "exporter/picture/raster.hpp"

namespace zv::exporter {
namespace {

constexpr Rgba kInk{0xEF, 0x44, 0x44, 255};
constexpr Rgba kPaper{0, 0, 0, 255};

// "" when both pictures are equal, else where they first differ.
std::string first_difference(const RgbaImage& drawn, const RgbaImage& expected) {
    for (std::uint32_t y = 0; y < expected.height; ++y) {
        for (std::uint32_t x = 0; x < expected.width; ++x) {
            if (get_pixel(drawn, x, y) != get_pixel(expected, x, y)) {
                std::ostringstream where;
                where << "(" << x << ", " << y << ") is " << (get_pixel(drawn, x, y) == kInk ? "ink" : "paper");
                return where.str();
            }
        }
    }
    return "";
}

// A picture whose pixel (x, y) is ink where `inked(x, y)` holds.
RgbaImage painted(std::uint32_t width, std::uint32_t height,
                  const std::function<bool(std::int64_t, std::int64_t)>& inked) {
    RgbaImage image = blank_image(width, height, kPaper);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            if (inked(x, y)) set_pixel(image, x, y, kInk);
        }
    }
    return image;
}

struct LineCase {
    double x1, y1, x2, y2;
    std::int32_t width;
};

TEST(SteppedDrawing, LinesPaintWhatEveryStepStampedPaints) {
    const LineCase cases[] = {
        {10, 10, 110, 70, 1},        {110, 70, 10, 10, 1},       {5, 75, 115, 3, 2},      {60, 2, 61, 78, 1},
        {3.5, 40.5, 116.5, 40.5, 3}, {-300, -50, 400, 200, 1},   {100, -900, 20, 500, 5}, {50, 40, 50, 40, 4},
        {-40, 90, 160, -20, 41},     {0.49, 0.5, 7.5, 79.49, 1},
    };
    for (const LineCase& c : cases) {
        RgbaImage expected = blank_image(120, 80, kPaper);
        const double n = std::max(std::ceil(std::hypot(c.x2 - c.x1, c.y2 - c.y1)), 1.0);
        for (double k = 0; k <= n; ++k) {
            stamp_square_brush(expected, round_to_i32(c.x1 + (c.x2 - c.x1) * k / n),
                               round_to_i32(c.y1 + (c.y2 - c.y1) * k / n), c.width, kInk);
        }
        RgbaImage drawn = blank_image(120, 80, kPaper);
        draw_line(drawn, c.x1, c.y1, c.x2, c.y2, c.width, kInk);
        EXPECT_EQ(first_difference(drawn, expected), "")
            << "line " << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2 << " width " << c.width;
    }
}

struct EllipseCase {
    double cx, cy, rx, ry, steps;
    std::int32_t width;
};

TEST(SteppedDrawing, EllipsesPaintWhatEveryStepStampedPaints) {
    // Flat ellipses with a one-pixel brush leave gaps between their steps, which must stay gaps.
    const EllipseCase cases[] = {
        {60, 40, 5, 5, 60, 1},       {60, 40, 50, 30, 320, 1},      {60, 40, 75, 4, 316, 1},    {60, 40, 4, 75, 316, 1},
        {0, 0, 50, 30, 320, 3},      {119.5, 40.2, 30, 60, 360, 2}, {60, 40, 400, 45, 1780, 1}, {60, 40, 6, 6, 60, 9},
        {-20, 100, 90, 90, 720, 25}, {60, 40, 40, 20, 60, 1},
    };
    for (const EllipseCase& c : cases) {
        RgbaImage expected = blank_image(120, 80, kPaper);
        for (double k = 0; k < c.steps; ++k) {
            const double angle = 2 * std::numbers::pi * k / c.steps;
            stamp_square_brush(expected, round_to_i32(c.cx + c.rx * std::cos(angle)),
                               round_to_i32(c.cy + c.ry * std::sin(angle)), c.width, kInk);
        }
        RgbaImage drawn = blank_image(120, 80, kPaper);
        draw_ellipse_outline(drawn, c.cx, c.cy, c.rx, c.ry, c.steps, c.width, kInk);
        EXPECT_EQ(first_difference(drawn, expected), "")
            << "ellipse at " << c.cx << "," << c.cy << " of " << c.rx << "x" << c.ry << " width " << c.width;
    }
}

// Shapes with more steps than a double counts are drawn through samples of their steps; inside the
// picture they must look as the shape does there, without gaps between the samples.
TEST(SteppedDrawing, ShapesFarLargerThanThePicturePaintTheirPartInside) {
    const struct {
        const char* what;
        std::function<void(RgbaImage&)> draw;
        std::function<bool(std::int64_t, std::int64_t)> inked;
    } cases[] = {
        {"ellipse 1e17 wide centred on the picture: flat across it at its top and bottom",
         [](RgbaImage& image) { draw_ellipse_outline(image, 96, 50, 5e16, 30, 4e17, 3, kInk); },
         [](std::int64_t, std::int64_t y) { return (y >= 19 && y <= 21) || (y >= 79 && y <= 81); }},
        {"ellipse 1e17 wide whose left end is in the picture: one row from that end on",
         [](RgbaImage& image) { draw_ellipse_outline(image, 64 + 5e16, 50, 5e16, 30, 4e17, 3, kInk); },
         [](std::int64_t x, std::int64_t y) { return x >= 63 && y >= 49 && y <= 51; }},
        {"vertical line 2e17 long", [](RgbaImage& image) { draw_line(image, 10, -1e17, 10, 1e17, 1, kInk); },
         [](std::int64_t x, std::int64_t) { return x == 10; }},
        {"diagonal line 2.8e17 long", [](RgbaImage& image) { draw_line(image, 1e17, 1e17, -1e17, -1e17, 1, kInk); },
         [](std::int64_t x, std::int64_t y) { return x == y; }},
    };
    for (const auto& c : cases) {
        RgbaImage drawn = blank_image(200, 100, kPaper);
        c.draw(drawn);
        EXPECT_EQ(first_difference(drawn, painted(200, 100, c.inked)), "") << c.what;
    }
}

// Through any row of the picture, a line sampled far apart still runs from where it enters the row
// to where it leaves it, brush included, without gaps. Its ends are chosen so that every sample near
// the picture lies exactly on the line.
TEST(SteppedDrawing, LinesFarLargerThanThePictureStayOnTheirCourse) {
    const double reach = std::ldexp(1.0, 56);
    // Lines through (128, 48) with x moving `slope` pixels per row, drawn with one pixel either side.
    for (const double slope : {0.25, -2.0, 8.0}) {
        RgbaImage drawn = blank_image(256, 96, kPaper);
        draw_line(drawn, 128 - reach * slope, 48 - reach, 128 + reach * slope, 48 + reach, 3, kInk);
        for (std::uint32_t y = 0; y < 96; ++y) {
            // Points rounding to rows y − 1 … y + 1 reach row y.
            const double a = 128 + slope * (y - 1.5 - 48), b = 128 + slope * (y + 1.5 - 48);
            const double low = std::min(a, b) - 1, high = std::max(a, b) + 1;
            std::int64_t first = -1, last = -1;
            for (std::uint32_t x = 0; x < 256; ++x) {
                if (get_pixel(drawn, x, y) != kInk) continue;
                if (first < 0) {
                    first = x;
                } else {
                    EXPECT_EQ(last + 1, x) << "a gap on row " << y << " at slope " << slope;
                }
                last = x;
            }
            if (high < -1 || low > 256) {
                EXPECT_EQ(first, -1) << "row " << y << " at slope " << slope;
            } else if (high >= 1 && low <= 254) {
                EXPECT_NEAR(first, std::max(low, 0.0), 1.0) << "row " << y << " at slope " << slope;
                EXPECT_NEAR(last, std::min(high, 255.0), 1.0) << "row " << y << " at slope " << slope;
            }
        }
    }
}

}  // namespace
}  // namespace zv::exporter
