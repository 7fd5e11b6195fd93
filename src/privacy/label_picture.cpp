#include "privacy/label_picture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "image/image_codec.hpp"

namespace zv::privacy {
namespace {

// A pixel is ink when it differs from the background by a third of the strongest difference in the
// picture, and by this much at least: a control's faint border stays below, text and marks above.
constexpr int kMinInkContrast = 40;
constexpr int kInkContrastShare = 3;

// An ink shape spanning this share of a side it touches is the control's border or edge.
constexpr double kBorderSpan = 0.6;
// A line no thicker than this, spanning this share of the picture, is a separator or underline.
constexpr std::uint32_t kLineThickness = 2;
constexpr double kLineSpan = 0.8;

// A shape at either end of the text is a check box, radio button, icon or drop-down arrow when it
// stands apart from the text and is about square and taller than every letter by this factor; or
// when it stands further apart than any two words (by this factor) and is smaller than the letters,
// or leads the text and is roughly square.
constexpr double kMarkTallerThanText = 1.15;
constexpr double kMarkSquareness = 0.25;
constexpr double kLeadingMarkSquareness = 0.5;
constexpr double kMarkGapShare = 0.25;
constexpr std::uint32_t kMinMarkGap = 2;
constexpr double kMarkApartFromWords = 1.5;
constexpr double kMarkSmallerThanText = 0.75;

// Text lines part where this many rows in a row hold no ink, and count from this height on (the dot
// of an i stands apart from its stem by a row or two; no letter is lower).
constexpr std::uint32_t kLineGap = 3;
constexpr std::uint32_t kMinLineHeight = 5;

// The recogniser reads a line best at about this height; smaller text is scaled up, by at most this
// factor, and never beyond the largest picture handed over (larger areas keep their size).
constexpr double kReadableLineHeight = 28;
constexpr double kMaxScale = 6;
constexpr std::uint32_t kMaxWidth = 2400;
constexpr std::uint32_t kMaxHeight = 800;
// White space left around the text, in pixels of the result.
constexpr std::uint32_t kMargin = 12;

struct Span {
    std::uint32_t begin = 0;  // first column or row
    std::uint32_t end = 0;    // one past the last
    std::uint32_t top = 0;    // rows of the ink in a column span
    std::uint32_t bottom = 0;
    std::uint32_t width() const { return end - begin; }
    std::uint32_t height() const { return bottom - top; }
};

struct Shape {
    std::uint32_t left, top, right, bottom;  // right and bottom exclusive
    bool touches_side = false;               // the left or the right edge
    bool touches_end = false;                // the top or the bottom edge
};

class Ink {
public:
    explicit Ink(const image::RgbaImage& area) : width_(area.width), height_(area.height) {
        const std::size_t count = std::size_t{width_} * height_;
        std::vector<std::uint8_t> luma(count);
        std::array<std::size_t, 256> histogram{};
        for (std::size_t i = 0; i < count; ++i) {
            luma[i] = image::luma(&area.pixels[i * 4]);
            ++histogram[luma[i]];
        }
        // The background is what most of the area shows: the median brightness.
        int background = 0;
        for (std::size_t seen = 0; seen + histogram[background] <= count / 2; seen += histogram[background]) {
            ++background;
        }
        contrast_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            contrast_[i] = static_cast<std::uint8_t>(std::abs(luma[i] - background));
            strongest_ = std::max<int>(strongest_, contrast_[i]);
        }
        threshold_ = std::max(kMinInkContrast, strongest_ / kInkContrastShare);
        kept_.assign(count, 0);
        if (strongest_ >= kMinInkContrast) keep_shapes();
    }

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    bool kept(std::uint32_t x, std::uint32_t y) const { return kept_[index(x, y)] != 0; }
    int contrast(std::uint32_t x, std::uint32_t y) const { return contrast_[index(x, y)]; }

    // The columns holding kept ink, in runs, with the rows their ink covers.
    std::vector<Span> column_runs() const {
        std::vector<Span> runs;
        for (std::uint32_t x = 0; x < width_; ++x) {
            std::uint32_t top = height_, bottom = 0;
            for (std::uint32_t y = 0; y < height_; ++y) {
                if (kept(x, y)) top = std::min(top, y), bottom = y + 1;
            }
            if (top == height_) continue;
            if (!runs.empty() && runs.back().end == x) {
                runs.back().end = x + 1;
                runs.back().top = std::min(runs.back().top, top);
                runs.back().bottom = std::max(runs.back().bottom, bottom);
            } else {
                runs.push_back({x, x + 1, top, bottom});
            }
        }
        return runs;
    }

    void drop_columns(const Span& run) {
        for (std::uint32_t y = 0; y < height_; ++y) {
            for (std::uint32_t x = run.begin; x < run.end; ++x) kept_[index(x, y)] = 0;
        }
    }

private:
    std::size_t index(std::uint32_t x, std::uint32_t y) const { return std::size_t{y} * width_ + x; }
    bool is_ink(std::size_t i) const { return contrast_[i] > threshold_; }

    // Finds the connected shapes of ink and keeps those that may be text.
    void keep_shapes() {
        std::vector<std::uint8_t> seen(contrast_.size(), 0);
        std::vector<std::size_t> pixels;
        for (std::size_t start = 0; start < contrast_.size(); ++start) {
            if (seen[start] || !is_ink(start)) continue;
            pixels.assign(1, start);
            seen[start] = 1;
            Shape shape{width_, height_, 0, 0};
            for (std::size_t next = 0; next < pixels.size(); ++next) {
                const auto x = static_cast<std::uint32_t>(pixels[next] % width_);
                const auto y = static_cast<std::uint32_t>(pixels[next] / width_);
                shape.left = std::min(shape.left, x), shape.right = std::max(shape.right, x + 1);
                shape.top = std::min(shape.top, y), shape.bottom = std::max(shape.bottom, y + 1);
                for (std::uint32_t ny = y > 0 ? y - 1 : 0; ny <= std::min(y + 1, height_ - 1); ++ny) {
                    for (std::uint32_t nx = x > 0 ? x - 1 : 0; nx <= std::min(x + 1, width_ - 1); ++nx) {
                        const std::size_t i = index(nx, ny);
                        if (!seen[i] && is_ink(i)) {
                            seen[i] = 1;
                            pixels.push_back(i);
                        }
                    }
                }
            }
            shape.touches_side = shape.left == 0 || shape.right == width_;
            shape.touches_end = shape.top == 0 || shape.bottom == height_;
            if (may_be_text(shape)) {
                for (std::size_t i : pixels) kept_[i] = 1;
            }
        }
    }

    bool may_be_text(const Shape& s) const {
        const std::uint32_t w = s.right - s.left, h = s.bottom - s.top;
        const bool border =
            (s.touches_side && h >= kBorderSpan * height_) || (s.touches_end && w >= kBorderSpan * width_);
        const bool line =
            (h <= kLineThickness && w >= kLineSpan * width_) || (w <= kLineThickness && h >= kLineSpan * height_);
        return !border && !line;
    }

    std::uint32_t width_, height_;
    std::vector<std::uint8_t> contrast_;
    std::vector<std::uint8_t> kept_;
    int strongest_ = 0;
    int threshold_ = 0;
};

// Whether the run at one end of `runs` (the first or the last, `at`, next to `beside`) is a mark
// beside the text rather than part of it.
bool is_mark(const std::vector<Span>& runs, std::size_t at, std::size_t beside) {
    const Span& mark = runs[at];
    std::uint32_t tallest = 0, widest_gap = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i == at) continue;
        tallest = std::max(tallest, runs[i].height());
        if (i + 1 < runs.size() && i + 1 != at) widest_gap = std::max(widest_gap, runs[i + 1].begin - runs[i].end);
    }
    const double h = mark.height();
    const std::uint32_t gap = at < beside ? runs[beside].begin - mark.end : mark.begin - runs[beside].end;
    if (gap < std::max<double>(kMinMarkGap, kMarkGapShare * h)) return false;
    const double out_of_square = std::abs(double(mark.width()) - h);
    if (out_of_square <= kMarkSquareness * h && h >= kMarkTallerThanText * tallest) return true;
    const bool leading = at == 0;
    return gap >= kMarkApartFromWords * widest_gap &&
           (h <= kMarkSmallerThanText * tallest || (leading && out_of_square <= kLeadingMarkSquareness * h));
}

void drop_marks(Ink& ink) {
    std::vector<Span> runs = ink.column_runs();

    if (runs.size() >= 2 && is_mark(runs, 0, 1)) {
        ink.drop_columns(runs.front());
        runs.erase(runs.begin());
    }
    if (runs.size() >= 2 && is_mark(runs, runs.size() - 1, runs.size() - 2)) ink.drop_columns(runs.back());
}

// The rows of kept ink inside the columns [left, right), in lines.
std::vector<Span> text_lines(const Ink& ink, std::uint32_t left, std::uint32_t right) {
    std::vector<Span> lines;
    std::uint32_t empty_rows = kLineGap;
    for (std::uint32_t y = 0; y < ink.height(); ++y) {
        bool any = false;
        for (std::uint32_t x = left; x < right && !any; ++x) any = ink.kept(x, y);
        if (!any) {
            ++empty_rows;
            continue;
        }
        if (empty_rows >= kLineGap || lines.empty()) {
            lines.push_back({left, right, y, y + 1});
        } else {
            lines.back().bottom = y + 1;
        }
        empty_rows = 0;
    }
    std::erase_if(lines, [](const Span& line) { return line.height() < kMinLineHeight; });
    return lines;
}

bool kept_near(const Ink& ink, std::uint32_t x, std::uint32_t y) {
    for (std::uint32_t ny = y > 0 ? y - 1 : 0; ny <= std::min(y + 1, ink.height() - 1); ++ny) {
        for (std::uint32_t nx = x > 0 ? x - 1 : 0; nx <= std::min(x + 1, ink.width() - 1); ++nx) {
            if (ink.kept(nx, ny)) return true;
        }
    }
    return false;
}

}  // namespace

std::optional<LabelPicture> prepare_label_picture(const image::RgbaImage& area) {
    if (area.width == 0 || area.height == 0) return std::nullopt;
    Ink ink(area);
    drop_marks(ink);
    const std::vector<Span> columns = ink.column_runs();
    if (columns.empty()) return std::nullopt;
    const std::uint32_t left = columns.front().begin, right = columns.back().end;
    std::uint32_t top = ink.height(), bottom = 0, strongest = 1;
    for (const Span& run : columns) top = std::min(top, run.top), bottom = std::max(bottom, run.bottom);
    for (std::uint32_t y = top; y < bottom; ++y) {
        for (std::uint32_t x = left; x < right; ++x) {
            if (ink.kept(x, y)) strongest = std::max<std::uint32_t>(strongest, ink.contrast(x, y));
        }
    }

    // The text dark on white, with the edges of its letters (just under the ink threshold) kept.
    const std::uint32_t w = right - left, h = bottom - top;
    image::RgbaImage text{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 255)};
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            if (!kept_near(ink, left + x, top + y)) continue;
            const auto darkness = std::min<std::uint32_t>(255, ink.contrast(left + x, top + y) * 255 / strongest);
            std::uint8_t* p = &text.pixels[(std::size_t{y} * w + x) * 4];
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(255 - darkness);
        }
    }

    // Ink lower than any letter (a dot, a dash) is no text.
    const std::vector<Span> lines = text_lines(ink, left, right);
    if (lines.empty()) return std::nullopt;
    std::uint32_t line_height = 0;
    for (const Span& line : lines) line_height = std::max(line_height, line.height());
    double scale = std::clamp(kReadableLineHeight / line_height, 1.0, kMaxScale);
    scale = std::max(1.0, std::min({scale, double(kMaxWidth - 2 * kMargin) / w, double(kMaxHeight - 2 * kMargin) / h}));
    const auto scaled_w = static_cast<std::uint32_t>(std::lround(w * scale));
    const auto scaled_h = static_cast<std::uint32_t>(std::lround(h * scale));
    const image::RgbaImage scaled = scale > 1.0 ? image::resize_triangle(text, scaled_w, scaled_h) : text;

    LabelPicture picture{{scaled.width + 2 * kMargin, scaled.height + 2 * kMargin, {}}, lines.size() <= 1};
    picture.image.pixels.assign(std::size_t{picture.image.width} * picture.image.height * 4, 255);
    for (std::uint32_t y = 0; y < scaled.height; ++y) {
        std::copy_n(&scaled.pixels[std::size_t{y} * scaled.width * 4], std::size_t{scaled.width} * 4,
                    &picture.image.pixels[((std::size_t{y} + kMargin) * picture.image.width + kMargin) * 4]);
    }
    return picture;
}

}  // namespace zv::privacy
