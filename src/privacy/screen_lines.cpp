#include "privacy/screen_lines.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace zv::privacy {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Ink of no line that is read: a shape that is no letter, or a line that is not read.
constexpr std::uint32_t kLeftOut = kNone - 1;

// Ink is darker than this: grey text of 170 on white and the faint strokes of small text too, even
// the letters of a thin face at 10 px in that grey, some of which come out no darker than 225. The
// thin strokes of small grey text are lighter still: a shape takes in pixels darker than kFaintBelow
// that touch it, and is ink where some of its pixels are darker than kInkBelow.
constexpr std::uint8_t kInkBelow = 229;
constexpr std::uint8_t kFaintBelow = 244;
// A shape taller than this is no letter (a box, a picture, a rule left standing); a line whose ink is
// lower than this holds no letter the recogniser could read (dots, a cursor's foot). The height of
// its ink, not of its tall letters: most letters of an address are short, and faint text loses a
// row of their edges.
constexpr std::int32_t kTallestLetter = 64;
constexpr std::int32_t kLowestLine = 6;
// Shapes of one line overlap by at least this share of the lower one's height, and the line's band
// is at most this many times as high as its highest shape: two lines one over the other never join.
constexpr double kSharedHeight = 0.5;
constexpr double kHighestBand = 1.6;
// The shapes of one line lie at most this share of their height apart: a word space is narrower,
// the room between the columns of a table or a form is wider.
constexpr double kWidestGap = 2;
// The tall letters of a line are as high as the shape at this rank of its heights, lowest first. A
// shape at most this wide and this many times as high as they are is no letter but a text cursor or
// a rule beside the text, and is left out of what is read.
constexpr double kTallLetterRank = 0.8;
constexpr std::int32_t kThinnest = 2;
constexpr double kHigherThanLetters = 1.3;
// A text cursor begins less than this share of the letters' height below their top, and ends at
// least as far below their base line.
constexpr double kPastLetters = 0.15;
// A shape at most kThinnest high and wider than this many times the letters' height is a rule or a
// line under a link, not a dash.
constexpr double kLongestDash = 3;
// A line narrower than this many times its letters' height holds no address or number (a label, an
// icon, a number of a few digits in a cell), and is not read.
constexpr double kNarrowestLine = 4;
// On the page: each line is enlarged so that its tall letters are the height read at, no more than
// kMostScale and never made smaller; lines stand this far apart and from the page's edges, as a share
// of that height, on pages at most kTallestPage high (the recogniser counts its coordinates in 16 bits).
constexpr double kMostScale = 3;
constexpr double kRoom = 0.75;
constexpr std::int32_t kTallestPage = 16000;
// Ink is made as dark as the darkest ink no further than this many letter heights along its line.
constexpr double kContrastReach = 2;

struct Box {
    std::int32_t left = std::numeric_limits<std::int32_t>::max(), top = std::numeric_limits<std::int32_t>::max();
    std::int32_t right = 0, bottom = 0;
    std::int32_t height() const { return bottom - top; }
    void add(const Box& other) {
        left = std::min(left, other.left), top = std::min(top, other.top);
        right = std::max(right, other.right), bottom = std::max(bottom, other.bottom);
    }
};

// The shapes of ink (8-connected): each pixel's shape, kNone for no ink, and each shape's bounds.
class InkShapes {
public:
    explicit InkShapes(const image::RgbaImage& readable)
        : width_(std::int32_t(readable.width)), height_(std::int32_t(readable.height)),
          shape_(std::size_t(width_) * height_, kNone) {
        for (std::int32_t y = 0; y < height_; ++y) {
            for (std::int32_t x = 0; x < width_; ++x) {
                const std::size_t i = index(x, y);
                if (readable.pixels[i * 4] >= kFaintBelow) continue;
                label(x, y, i);
            }
        }
        std::vector<bool> dark(parent_.size());
        for (std::size_t i = 0; i < shape_.size(); ++i) {
            if (shape_[i] != kNone && readable.pixels[i * 4] < kInkBelow) dark[find(shape_[i])] = true;
        }
        std::vector<std::uint32_t> compact(parent_.size(), kNone);
        for (std::int32_t y = 0; y < height_; ++y) {
            for (std::int32_t x = 0; x < width_; ++x) {
                std::uint32_t& s = shape_[index(x, y)];
                if (s == kNone) continue;
                const std::uint32_t root = find(s);
                if (!dark[root]) {
                    s = kNone;
                    continue;
                }
                if (compact[root] == kNone) compact[root] = std::uint32_t(boxes_.size()), boxes_.emplace_back();
                s = compact[root];
                boxes_[s].add({x, y, x + 1, y + 1});
            }
        }
    }

    const std::vector<Box>& boxes() const { return boxes_; }
    std::uint32_t at(std::size_t pixel) const { return shape_[pixel]; }

private:
    std::size_t index(std::int32_t x, std::int32_t y) const { return std::size_t(y) * width_ + x; }

    std::uint32_t find(std::uint32_t s) {
        while (parent_[s] != s) s = parent_[s] = parent_[parent_[s]];
        return s;
    }

    // Joins the pixel to the shapes of its ink neighbours before it (left, and the three above).
    void label(std::int32_t x, std::int32_t y, std::size_t i) {
        std::uint32_t own = kNone;
        const auto meet = [&](std::int32_t nx, std::int32_t ny) {
            if (nx < 0 || nx >= width_ || ny < 0) return;
            const std::uint32_t other = shape_[index(nx, ny)];
            if (other == kNone) return;
            if (own == kNone) {
                own = find(other);
                return;
            }
            const std::uint32_t a = find(own), b = find(other);
            if (a != b) parent_[std::max(a, b)] = std::min(a, b);
            own = std::min(a, b);
        };
        meet(x - 1, y), meet(x - 1, y - 1), meet(x, y - 1), meet(x + 1, y - 1);
        if (own == kNone) own = std::uint32_t(parent_.size()), parent_.push_back(own);
        shape_[i] = own;
    }

    std::int32_t width_, height_;
    std::vector<std::uint32_t> shape_;
    std::vector<std::uint32_t> parent_;
    std::vector<Box> boxes_;
};

struct LineOfShapes {
    Box band;
    std::int32_t highest = 0;  // the highest shape's height
    std::vector<std::int32_t> heights;  // of its shapes
};

// The height of the line's tall letters (capitals, "l", "d"): most of its shapes are lower.
std::int32_t letter_height(std::vector<std::int32_t> heights) {
    const auto at = heights.begin() + std::ptrdiff_t(kTallLetterRank * double(heights.size() - 1));
    std::ranges::nth_element(heights, at);
    return *at;
}

bool joins(const LineOfShapes& line, const Box& shape) {
    const std::int32_t shared = std::min(line.band.bottom, shape.bottom) - std::max(line.band.top, shape.top);
    const std::int32_t highest = std::max(line.highest, shape.height());
    const std::int32_t band = std::max(line.band.bottom, shape.bottom) - std::min(line.band.top, shape.top);
    return shared >= kSharedHeight * std::min(line.band.height(), shape.height()) && band <= kHighestBand * highest &&
           shape.left - line.band.right <= kWidestGap * highest;
}

// Each shape's line (kNone for shapes that are no letter), and the lines, in the order found.
std::vector<LineOfShapes> group_into_lines(const std::vector<Box>& shapes, std::vector<std::uint32_t>& line_of_shape) {
    std::vector<std::uint32_t> order(shapes.size());
    std::iota(order.begin(), order.end(), 0u);
    std::ranges::sort(order, {}, [&](std::uint32_t s) { return shapes[s].left; });
    std::vector<LineOfShapes> lines;
    std::vector<std::uint32_t> open;  // lines that a shape further right may still join
    line_of_shape.assign(shapes.size(), kNone);
    for (const std::uint32_t s : order) {
        const Box& shape = shapes[s];
        if (shape.height() > kTallestLetter) continue;
        std::erase_if(open,
                      [&](std::uint32_t l) { return shape.left - lines[l].band.right > kWidestGap * kTallestLetter; });
        std::uint32_t best = kNone;
        std::int32_t best_shared = -1;
        for (const std::uint32_t l : open) {
            if (!joins(lines[l], shape)) continue;
            const std::int32_t shared =
                std::min(lines[l].band.bottom, shape.bottom) - std::max(lines[l].band.top, shape.top);
            if (shared > best_shared) best = l, best_shared = shared;
        }
        if (best == kNone) {
            best = std::uint32_t(lines.size());
            lines.push_back({shape, 0, {}});
            open.push_back(best);
        }
        lines[best].band.add(shape);
        lines[best].highest = std::max(lines[best].highest, shape.height());
        lines[best].heights.push_back(shape.height());
        line_of_shape[s] = best;
    }
    return lines;
}

double scale_of(std::int32_t letters, double read_height) {
    return std::clamp(read_height / std::max(letters, 1), 1.0, kMostScale);
}

// Where a line's letters stand: the height of its tall letters, the top of the highest and its
// base line (where most of its letters end).
struct Letters {
    std::int32_t height = 0, top = 0, base = 0;
};

// A text cursor or a rule beside the text, not a letter: a stroke from the top of the line's highest
// letter to below its base line (a "p" or "j" begins lower, an "l" ends at the base line).
bool crosses_line(std::int32_t top, std::int32_t bottom, const Letters& letters) {
    const double past = std::max(1.0, kPastLetters * letters.height);
    return top < letters.top + past && bottom >= letters.base + past &&
           bottom - top > kHigherThanLetters * letters.height;
}

// The columns of a line that a text cursor or a rule crosses where it touches a letter: the longest
// run of ink in the column crosses the line, with no such run kThinnest columns to either side.
template <typename Grey>
std::vector<bool> crossed_columns(const ScreenLine& line, const Letters& letters, const Grey& grey) {
    const auto width = std::size_t(line.right - line.left);
    std::vector<bool> high(width);
    for (std::size_t c = 0; c < width; ++c) {
        std::int32_t run = 0, longest = 0, longest_end = 0;
        for (std::int32_t y = line.top; y < line.bottom; ++y) {
            run = grey(line.left + std::int32_t(c), y) < kInkBelow ? run + 1 : 0;
            if (run > longest) longest = run, longest_end = y + 1;
        }
        high[c] = longest > 0 && crosses_line(longest_end - longest, longest_end, letters);
    }
    std::vector<bool> crossed(width);
    constexpr auto thin = std::size_t(kThinnest);
    for (std::size_t c = 0; c < width; ++c) {
        const bool left_low = c < thin || !high[c - thin];
        const bool right_low = c + thin >= width || !high[c + thin];
        crossed[c] = high[c] && left_low && right_low;
    }
    return crossed;
}

// The letters of each line: its shapes at least half as high as its tall letters, but for thin
// strokes.
std::vector<Letters> letters_of(const std::vector<LineOfShapes>& lines, const std::vector<Box>& shapes,
                                const std::vector<std::uint32_t>& line_of_shape) {
    std::vector<Letters> letters(lines.size());
    std::vector<std::vector<std::int32_t>> bottoms(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        letters[l].height = letter_height(lines[l].heights);
        letters[l].top = std::numeric_limits<std::int32_t>::max();
    }
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        const std::uint32_t l = line_of_shape[s];
        if (l == kNone || shapes[s].right - shapes[s].left <= kThinnest || 2 * shapes[s].height() < letters[l].height) {
            continue;
        }
        letters[l].top = std::min(letters[l].top, shapes[s].top);
        bottoms[l].push_back(shapes[s].bottom);
    }
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (bottoms[l].empty()) continue;
        const auto middle = bottoms[l].begin() + std::ptrdiff_t(bottoms[l].size() / 2);
        std::ranges::nth_element(bottoms[l], middle);
        letters[l].base = *middle;
    }
    return letters;
}

// For each column of a line, how far its ink is stretched to black: by the darkest ink within a few
// letters of it, so grey text beside black text (a value in a light field next to a window's label)
// turns as dark as the black; by the line's darkest pixel where no ink lies near.
template <typename Grey>
std::vector<int> contrast_spans(const ScreenLine& line, std::int32_t letters, const Grey& grey) {
    const auto width = std::size_t(line.right - line.left);
    std::vector<int> column_darkest(width, 255);
    int darkest = 255;
    for (std::size_t c = 0; c < width; ++c) {
        for (std::int32_t y = line.top; y < line.bottom; ++y)
            column_darkest[c] = std::min(column_darkest[c], grey(line.left + std::int32_t(c), y));
        darkest = std::min(darkest, column_darkest[c]);
    }
    const auto reach = std::size_t(kContrastReach * std::max(letters, 1));
    std::vector<int> spans(width);
    for (std::size_t c = 0; c < width; ++c) {
        const auto from = column_darkest.begin() + std::ptrdiff_t(c > reach ? c - reach : 0);
        const auto to = column_darkest.begin() + std::ptrdiff_t(std::min(width, c + reach + 1));
        const int near = *std::min_element(from, to);
        spans[c] = std::max(1, 255 - (near < kInkBelow ? near : darkest));
    }
    return spans;
}

}  // namespace

StackedLines::StackedLines(const image::RgbaImage& readable, const std::function<bool(const ScreenLine&)>& settled,
                           double read_height)
    : read_height_(read_height) {
    const InkShapes shapes(readable);
    std::vector<std::uint32_t> line_of_shape;
    const std::vector<LineOfShapes> found = group_into_lines(shapes.boxes(), line_of_shape);

    // Each line's letters without the cursors and rules beside and along them.
    const std::vector<Letters> letters = letters_of(found, shapes.boxes(), line_of_shape);
    std::vector<Box> bands(found.size());
    for (std::size_t s = 0; s < shapes.boxes().size(); ++s) {
        const std::uint32_t l = line_of_shape[s];
        if (l == kNone) continue;
        const Box& shape = shapes.boxes()[s];
        const bool cursor = shape.right - shape.left <= kThinnest && crosses_line(shape.top, shape.bottom, letters[l]);
        const bool rule = shape.height() <= kThinnest && shape.right - shape.left > kLongestDash * letters[l].height;
        if (cursor || rule) {
            line_of_shape[s] = kLeftOut;
        } else {
            bands[l].add(shape);
        }
    }
    // Lines wide enough to hold an address or a number, top to bottom, then left to right.
    std::vector<std::uint32_t> kept;
    for (std::uint32_t l = 0; l < found.size(); ++l) {
        const Box& b = bands[l];
        const std::int32_t height = letters[l].height;
        if (b.height() < kLowestLine || b.right - b.left < kNarrowestLine * height) continue;
        if (!settled || !settled({b.left, b.top, b.right, b.bottom})) kept.push_back(l);
    }
    std::ranges::sort(kept, {}, [&](std::uint32_t l) { return std::pair(bands[l].top, bands[l].left); });
    std::vector<std::uint32_t> number(found.size(), kLeftOut);
    for (const std::uint32_t l : kept) {
        number[l] = std::uint32_t(lines_.size());
        const Box& b = bands[l];
        lines_.push_back({b.left, b.top, b.right, b.bottom});
        rows_.push_back({lines_.size() - 1, 0, 0, scale_of(letters[l].height, read_height_), letters[l].height,
                         letters[l].top, letters[l].base});
    }
    std::vector<std::uint32_t> line_of_pixel(std::size_t{readable.width} * readable.height, kNone);
    for (std::size_t i = 0; i < line_of_pixel.size(); ++i) {
        const std::uint32_t s = shapes.at(i);
        if (s == kNone) continue;
        line_of_pixel[i] =
            line_of_shape[s] == kNone || line_of_shape[s] == kLeftOut ? kLeftOut : number[line_of_shape[s]];
    }
    lay_out(readable, line_of_pixel);
}

// Each line, without the ink of other lines in its bounds, its ink stretched so that its darkest
// pixel is black, enlarged smoothly, in a row of its own.
void StackedLines::lay_out(const image::RgbaImage& readable, const std::vector<std::uint32_t>& line_of_pixel) {
    const auto room = std::int32_t(std::ceil(kRoom * read_height_));
    std::vector<std::int32_t> page_width, page_height;
    for (Row& row : rows_) {
        const ScreenLine& l = lines_[row.line];
        const auto height = std::int32_t(std::ceil((l.bottom - l.top) * row.scale));
        const auto width = std::int32_t(std::ceil((l.right - l.left) * row.scale));
        if (page_height.empty() || page_height.back() + height + room > kTallestPage) {
            page_width.push_back(0), page_height.push_back(room);
        }
        row.page = page_height.size() - 1;
        row.top = page_height.back();
        page_height.back() += height + room;
        page_width.back() = std::max(page_width.back(), width + 2 * room);
    }
    for (std::size_t p = 0; p < page_height.size(); ++p) {
        const auto w = std::uint32_t(page_width[p]), h = std::uint32_t(page_height[p]);
        pages_.push_back({w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 255)});
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const Row& row = rows_[r];
        const ScreenLine& l = lines_[row.line];
        // The line's own grey values; white where another line's ink lies, and in the columns of a
        // text cursor or a rule that touches its letters.
        const auto own = [&](std::int32_t x, std::int32_t y) {
            const std::size_t i = std::size_t(y) * readable.width + x;
            const std::uint32_t owner = line_of_pixel[i];
            return owner == kNone || owner == row.line ? readable.pixels[i * 4] : std::uint8_t{255};
        };
        const std::vector<bool> crossed = crossed_columns(l, {row.letters, row.letters_top, row.base}, own);
        const auto source = [&](std::int32_t x, std::int32_t y) -> int {
            x = std::clamp(x, l.left, l.right - 1), y = std::clamp(y, l.top, l.bottom - 1);
            return crossed[std::size_t(x - l.left)] ? 255 : own(x, y);
        };
        const std::vector<int> span = contrast_spans(l, row.letters, source);
        image::RgbaImage& page = pages_[row.page];
        const auto width = std::int32_t(std::ceil((l.right - l.left) * row.scale));
        const auto height = std::int32_t(std::ceil((l.bottom - l.top) * row.scale));
        for (std::int32_t py = 0; py < height; ++py) {
            const double sy = l.top + (py + 0.5) / row.scale - 0.5;
            const auto y0 = std::int32_t(std::floor(sy));
            const double fy = sy - y0;
            for (std::int32_t px = 0; px < width; ++px) {
                const double sx = l.left + (px + 0.5) / row.scale - 0.5;
                const auto x0 = std::int32_t(std::floor(sx));
                const double fx = sx - x0;
                const double grey = (source(x0, y0) * (1 - fx) + source(x0 + 1, y0) * fx) * (1 - fy) +
                                    (source(x0, y0 + 1) * (1 - fx) + source(x0 + 1, y0 + 1) * fx) * fy;
                const double stretched =
                    255 - (255 - grey) * 255 / span[std::size_t(std::clamp(x0, l.left, l.right - 1) - l.left)];
                const auto value = std::uint8_t(std::clamp(std::lround(stretched), 0L, 255L));
                const std::size_t at = (std::size_t(row.top + py) * page.width + std::size_t(room + px)) * 4;
                std::fill_n(&page.pixels[at], 3, value);
            }
        }
    }
}

std::vector<platform::OcrTextLine> StackedLines::on_screen(std::size_t page,
                                                           const std::vector<platform::OcrTextLine>& read) const {
    const auto room = std::int32_t(std::ceil(kRoom * read_height_));
    std::vector<platform::OcrTextLine> by_row(rows_.size());
    for (const platform::OcrTextLine& line : read) {
        for (const platform::OcrWordBox& word : line.words) {
            if (!word.box) continue;
            const double middle = word.box->y + word.box->height / 2;
            // The row whose band, with half the room on either side, holds the word's middle.
            const auto row = std::ranges::find_if(rows_, [&](const Row& r) {
                const ScreenLine& l = lines_[r.line];
                const double height = std::ceil((l.bottom - l.top) * r.scale);
                return r.page == page && middle >= r.top - room / 2.0 && middle < r.top + height + room / 2.0;
            });
            if (row == rows_.end()) continue;
            const ScreenLine& l = lines_[row->line];
            const auto x = [&](double px) {
                return std::clamp(l.left + (px - room) / row->scale, double(l.left), double(l.right));
            };
            const auto y = [&](double py) {
                return std::clamp(l.top + (py - row->top) / row->scale, double(l.top), double(l.bottom));
            };
            const double left = std::floor(x(word.box->x)), top = std::floor(y(word.box->y));
            const double right = std::ceil(x(word.box->x + word.box->width));
            const double bottom = std::ceil(y(word.box->y + word.box->height));
            platform::OcrTextLine& shown = by_row[std::size_t(row - rows_.begin())];
            if (!shown.text.empty()) shown.text += ' ';
            shown.text += word.text;
            shown.words.push_back(
                {word.text, platform::OcrBox{float(left), float(top), float(right - left), float(bottom - top)}});
        }
    }
    std::erase_if(by_row, [](const platform::OcrTextLine& line) { return line.words.empty(); });
    return by_row;
}

}  // namespace zv::privacy
