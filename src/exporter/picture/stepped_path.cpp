#include "exporter/picture/stepped_path.hpp"

#include <algorithm>
#include <cmath>

namespace zv::exporter {
namespace {

// How far inside a row's keys the path between samples is taken to enter and leave them: a point
// exactly halfway between two rows would round into the one beyond.
constexpr double kInsideRow = 1.0 / 1024;

// The first step in [low, high] for which `reached` holds (high + 1 when none); `reached` must
// switch from false to true at most once.
template <typename Reached>
double first_step(double low, double high, Reached reached) {
    double end = high + 1;
    while (low < end) {
        const double middle = std::floor(low + (end - low) / 2);
        if (reached(middle)) {
            end = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

struct Stamping {
    RgbaImage& image;
    const SteppedPath& path;
    std::int64_t half;  // the brush spans 2·half + 1 pixels both ways
    Rgba color;
    bool down;  // whether the rows grow along the steps

    std::int64_t x(double k) const { return path.at(k).x; }
    // The row of step k, negated on a path that goes up, so that it never falls along the steps.
    double key(const PixelPoint& p) const { return static_cast<double>(down ? p.y : -p.y); }
    double key(double k) const { return key(path.at(k)); }

    // The brushes on `row` of steps at columns from … to and every column between.
    void fill(std::int64_t row, std::int64_t from, std::int64_t to) const {
        const auto [left, right] = std::minmax(from, to);
        fill_rect(image, left - half, row, right - left + 2 * half + 1, 1, color);
    }
};

// The brushes of steps a … b on one row. The columns never move back along the steps, so where the
// brushes at both ends touch, the steps between fill the span between them; elsewhere the steps are
// halved until they do, and halves that miss the picture are left out.
void stamp_steps(const Stamping& s, std::int64_t row, double a, double b) {
    const std::int64_t xa = s.x(a), xb = s.x(b);
    if (std::max(xa, xb) + s.half < 0 || std::min(xa, xb) - s.half >= std::int64_t{s.image.width}) return;
    if (std::abs(xb - xa) <= 2 * s.half + 1) return s.fill(row, xa, xb);
    if (b - a <= 1) {
        s.fill(row, xa, xa);
        s.fill(row, xb, xb);
        return;
    }
    const double middle = std::floor(a + (b - a) / 2);
    stamp_steps(s, row, a, middle);
    stamp_steps(s, row, middle, b);
}

// The column, rounded, where the straight path from step k to step k + 1 reaches `key`, which lies
// between their keys.
std::int64_t crossing(const Stamping& s, double k, double key) {
    const PixelPoint from = s.path.at(k), to = s.path.at(k + 1);
    const double part = (key - s.key(from)) / (s.key(to) - s.key(from));
    return std::llround(static_cast<double>(from.x) + static_cast<double>(to.x - from.x) * part);
}

}  // namespace

// Row by row: along the steps the rows never fall (as keys), so the steps whose brush reaches a row
// are one run, found by bisection.
void stamp_path(RgbaImage& image, const SteppedPath& path, std::int32_t width, Rgba color) {
    const PixelPoint start = path.at(path.first), end = path.at(path.last);
    const Stamping s{image, path, std::max(width, 1) / 2, color, end.y >= start.y};
    const std::int64_t top = std::max<std::int64_t>(std::min(start.y, end.y) - s.half, 0);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::max(start.y, end.y) + s.half, std::int64_t{image.height} - 1);
    for (std::int64_t row = top; row <= bottom; ++row) {
        // Steps a … b have their keys within low … high.
        const auto low = static_cast<double>(s.down ? row - s.half : -(row + s.half));
        const double high = low + static_cast<double>(2 * s.half);
        const double a = first_step(path.first, path.last, [&](double k) { return s.key(k) >= low; });
        const double b = first_step(path.first, path.last, [&](double k) { return s.key(k) > high; }) - 1;
        if (path.joined) {
            // The path enters the row's keys between steps a − 1 and a and leaves them between b and
            // b + 1, where its points start and stop rounding into them.
            s.fill(row, a > path.first ? crossing(s, a - 1, low - 0.5 + kInsideRow) : s.x(a),
                   b < path.last ? crossing(s, b, high + 0.5 - kInsideRow) : s.x(b));
        } else if (a <= b) {
            stamp_steps(s, row, a, b);
        }
    }
}

}  // namespace zv::exporter
