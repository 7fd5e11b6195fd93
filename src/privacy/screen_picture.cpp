#include "privacy/screen_picture.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace zv::privacy {
namespace {

// Pixels darker than this belong to dark shapes, the rest to light ones.
constexpr int kDarkBelow = 140;
// A shape is a ground that text stands on when it is taller than any letter (a page, a window, the
// frame around one), when it reaches the picture's edge and is wider than any letter (what lies
// around a button in a small picture), or when it fills this share of its bounds and is this big (a
// selection, a title bar, a button, a field). Letters are thinner, or smaller.
constexpr std::uint32_t kMaxLetterHeight = 64;
constexpr std::uint32_t kMaxLetterWidth = 64;
constexpr double kGroundFill = 0.6;
// A bar or a field without the lines that run into it fills its bounds but for the text on it: more
// than what is left of a ragged shape of noise in a photograph.
constexpr double kBodyFill = 0.85;
constexpr std::uint32_t kMinGroundSide = 10;
constexpr std::uint32_t kMinGroundArea = 150;
// Pieces of one ground differ in their mean brightness by no more than this.
constexpr int kSameGround = 24;
// In the picture made dark on white: a pixel darker than this is ink. A rule, a line under a link,
// between the rows or columns of a table or around a field, is a line of ink at least this long,
// and at most this thick where no letter crosses it; no stroke of a letter at a screen's sizes is as
// long.
constexpr std::uint8_t kInkBelow = 160;
constexpr std::uint32_t kShortestRule = 40;
constexpr std::uint32_t kThickestRule = 2;
// A line drawn across a screen, its smoothed edges included, is no thicker than twice this; a bar
// or a field is.
constexpr std::uint32_t kLineReach = 2;
// How far a shape looks for its ground: a letter's is its largest neighbour, the hole in a letter
// looks through the letter, and so on.
constexpr int kMaxInheritance = 4;

// The ground a shape stands on: its mean brightness, and whether it is dark (text on it is light).
struct Ground {
    int luma = 255;
    bool dark = false;
};

// The connected shapes of dark and of light pixels (4-connected), with what tells a ground from a
// letter: a ground fills its bounds and is large enough to hold text; a letter takes the ground of
// its largest neighbour.
class Shapes {
public:
    Shapes(const std::vector<std::uint8_t>& luma, std::uint32_t width, std::uint32_t height)
        : width_(width), height_(height), label_(luma.size()) {
        label(luma);
        measure(luma);
        measure_bodies();
        find_largest_neighbours();
        stand_edges_on_filled_grounds();
    }

    // The ground each shape stands on, or is; white where none is found.
    std::vector<Ground> grounds() const {
        std::vector<Ground> grounds(shapes_.size());
        for (std::size_t c = 0; c < shapes_.size(); ++c) {
            std::size_t at = c;
            for (int step = 0; step <= kMaxInheritance; ++step) {
                const Shape& s = shapes_[at];
                if (is_ground(s)) {
                    grounds[c] = {int(s.luma_sum / s.area), s.dark};
                    break;
                }
                if (s.largest_neighbour == kNone) break;
                at = s.largest_neighbour;
            }
        }
        return grounds;
    }

    // The shape whose ground the pixel stands on: its own, but see stand_edges_on_filled_grounds.
    std::uint32_t ground_shape_at(std::size_t pixel) const { return label_[pixel]; }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // Right and bottom exclusive; empty until a pixel is added.
    struct Box {
        std::uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;
        bool holds(std::uint32_t x, std::uint32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
        void add(std::uint32_t l, std::uint32_t t, std::uint32_t r, std::uint32_t b) {
            left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
        }
    };

    struct Shape {
        bool dark = false;
        std::uint32_t area = 0;
        std::uint64_t luma_sum = 0;
        Box bounds;
        // Its pixels that stand kLineReach pixels inside it every way, widened by as much, and how
        // many of its pixels lie there: a bar or a field without the lines that run into it, such as
        // the outline of a selected cell beside it, which would leave it filling too little of its
        // bounds.
        Box body;
        std::uint32_t body_area = 0;
        std::uint32_t largest_neighbour = kNone;
    };

    // Whether `area` pixels fill `share` of `box`, large enough to hold text.
    static bool fill(const Box& box, std::uint32_t area, double share) {
        if (box.right <= box.left) return false;
        const std::uint32_t w = box.right - box.left, h = box.bottom - box.top;
        return w >= kMinGroundSide && h >= kMinGroundSide && area >= kMinGroundArea && area >= share * double(w) * h;
    }
    // What a selection, a button, a bar or a field fills: the shape's bounds, or else its body's;
    // none for a shape that is none of them. The body of a small selection that its letters fill
    // nearly to the edge is smaller than the selection, so it comes second.
    static std::optional<Box> filled_box(const Shape& s) {
        if (fill(s.bounds, s.area, kGroundFill)) return s.bounds;
        if (fill(s.body, s.body_area, kBodyFill)) return s.body;
        return std::nullopt;
    }
    static bool is_filled(const Shape& s) { return filled_box(s).has_value(); }
    bool is_ground(const Shape& s) const {
        const Box& b = s.bounds;
        const bool at_edge = b.left == 0 || b.top == 0 || b.right == width_ || b.bottom == height_;
        return b.bottom - b.top > kMaxLetterHeight || (at_edge && b.right - b.left > kMaxLetterWidth) || is_filled(s);
    }

    std::uint32_t find(std::uint32_t x) {
        while (parent_[x] != x) x = parent_[x] = parent_[parent_[x]];
        return x;
    }
    void unite(std::uint32_t a, std::uint32_t b) {
        a = find(a), b = find(b);
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }

    void label(const std::vector<std::uint8_t>& luma) {
        const auto dark = [&](std::size_t i) { return luma[i] < kDarkBelow; };
        for (std::uint32_t y = 0; y < height_; ++y) {
            for (std::uint32_t x = 0; x < width_; ++x) {
                const std::size_t i = std::size_t{y} * width_ + x;
                const bool joins_left = x > 0 && dark(i - 1) == dark(i);
                const bool joins_up = y > 0 && dark(i - width_) == dark(i);
                if (joins_left) {
                    label_[i] = label_[i - 1];
                    if (joins_up) unite(label_[i], label_[i - width_]);
                } else if (joins_up) {
                    label_[i] = label_[i - width_];
                } else {
                    label_[i] = static_cast<std::uint32_t>(parent_.size());
                    parent_.push_back(label_[i]);
                }
            }
        }
        std::vector<std::uint32_t> compact(parent_.size(), kNone);
        std::uint32_t count = 0;
        for (std::uint32_t& l : label_) {
            const std::uint32_t root = find(l);
            if (compact[root] == kNone) compact[root] = count++;
            l = compact[root];
        }
        shapes_.resize(count);
    }

    void measure(const std::vector<std::uint8_t>& luma) {
        for (std::uint32_t y = 0; y < height_; ++y) {
            for (std::uint32_t x = 0; x < width_; ++x) {
                const std::size_t i = std::size_t{y} * width_ + x;
                Shape& s = shapes_[label_[i]];
                s.dark = luma[i] < kDarkBelow;
                ++s.area;
                s.luma_sum += luma[i];
                s.bounds.add(x, y, x + 1, y + 1);
            }
        }
    }

    void measure_bodies() {
        // Whether the row of pixels kLineReach either side of each is all its shape's, then the
        // same for the column of those.
        const std::uint32_t r = kLineReach;
        std::vector<bool> row_inside(label_.size());
        for (std::uint32_t y = 0; y < height_; ++y) {
            for (std::uint32_t x = r; x + r < width_; ++x) {
                const std::size_t i = std::size_t{y} * width_ + x;
                bool inside = true;
                for (std::size_t j = i - r; inside && j <= i + r; ++j) inside = label_[j] == label_[i];
                row_inside[i] = inside;
            }
        }
        for (std::uint32_t y = r; y + r < height_; ++y) {
            for (std::uint32_t x = r; x + r < width_; ++x) {
                const std::size_t i = std::size_t{y} * width_ + x;
                bool inside = true;
                for (std::size_t j = i - r * width_; inside && j <= i + r * width_; j += width_) {
                    inside = row_inside[j] && label_[j] == label_[i];
                }
                if (!inside) continue;
                shapes_[label_[i]].body.add(x - r, y - r, x + r + 1, y + r + 1);
            }
        }
        for (std::uint32_t y = 0; y < height_; ++y) {
            for (std::uint32_t x = 0; x < width_; ++x) {
                Shape& s = shapes_[label_[std::size_t{y} * width_ + x]];
                if (s.body.holds(x, y)) ++s.body_area;
            }
        }
    }

    void find_largest_neighbours() {
        const auto meet = [&](std::uint32_t a, std::uint32_t b) {
            if (a == b) return;
            std::uint32_t& best = shapes_[a].largest_neighbour;
            if (best == kNone || shapes_[b].area > shapes_[best].area) best = b;
        };
        for (std::uint32_t y = 0; y < height_; ++y) {
            for (std::uint32_t x = 0; x < width_; ++x) {
                const std::size_t i = std::size_t{y} * width_ + x;
                if (x + 1 < width_) meet(label_[i], label_[i + 1]), meet(label_[i + 1], label_[i]);
                if (y + 1 < height_) meet(label_[i], label_[i + width_]), meet(label_[i + width_], label_[i]);
            }
        }
    }

    // A letter on a selection or a button that touches its edge joins the ground around it, a larger
    // one of the other kind (white letters on a blue selection join the white page): the pieces of
    // such a ground inside what a smaller filled ground fills that are no larger than letters
    // stand on the filled one. So do the pieces of the filled ground that those letters cut off at
    // its edge or hold inside, which would otherwise be taken for letters of their own on the page:
    // smaller shapes of its kind and brightness. A bar across a window that runs into the desktop
    // joins it too, but is larger than a letter there, and its text stays on it.
    void stand_edges_on_filled_grounds() {
        std::vector<std::uint32_t> seen(label_.size(), kNone), cut_by(shapes_.size(), kNone);
        for (std::uint32_t d = 0; d < shapes_.size(); ++d) {
            const Shape& filled = shapes_[d];
            const std::optional<Box> box = filled_box(filled);
            if (!box) continue;
            for (std::uint32_t y = box->top; y < box->bottom; ++y) {
                for (std::uint32_t x = box->left; x < box->right; ++x) {
                    const std::size_t i = std::size_t{y} * width_ + x;
                    const Shape& own = shapes_[label_[i]];
                    if (seen[i] == d || own.dark == filled.dark || own.area <= filled.area || !is_ground(own)) continue;
                    take_letter_piece(i, d, *box, seen, cut_by);
                }
            }
            const auto luma = [](const Shape& s) { return int(s.luma_sum / s.area); };
            for (std::uint32_t y = box->top; y < box->bottom; ++y) {
                for (std::uint32_t x = box->left; x < box->right; ++x) {
                    std::uint32_t& l = label_[std::size_t{y} * width_ + x];
                    const Shape& own = shapes_[l];
                    const bool cut_off = cut_by[l] == d && own.area < filled.area && !is_ground(own) &&
                                         std::abs(luma(own) - luma(filled)) <= kSameGround;
                    if (cut_off) l = d;
                }
            }
        }
    }

    // The piece of the ground at pixel `start` inside `box`, what filled ground `d` fills, taken onto
    // d where it is no larger than a letter; the shapes of d's kind that border on it are marked as
    // cut by d.
    void take_letter_piece(std::size_t start, std::uint32_t d, const Box& box, std::vector<std::uint32_t>& seen,
                           std::vector<std::uint32_t>& cut_by) {
        const Shape& filled = shapes_[d];
        const std::uint32_t ground = label_[start];
        std::vector<std::size_t> piece{start};
        seen[start] = d;
        Box bounds;
        for (std::size_t next = 0; next < piece.size(); ++next) {
            const auto x = std::uint32_t(piece[next] % width_), y = std::uint32_t(piece[next] / width_);
            bounds.add(x, y, x + 1, y + 1);
            for_beside(piece[next], [&](std::size_t j) {
                const auto jx = std::uint32_t(j % width_), jy = std::uint32_t(j / width_);
                if (box.holds(jx, jy) && seen[j] != d && label_[j] == ground) seen[j] = d, piece.push_back(j);
            });
        }
        if (bounds.right - bounds.left > kMaxLetterWidth || bounds.bottom - bounds.top > kMaxLetterHeight) return;
        for (const std::size_t i : piece) label_[i] = d;
        for (const std::size_t i : piece) {
            for_beside(i, [&](std::size_t j) {
                if (label_[j] != d && shapes_[label_[j]].dark == filled.dark) cut_by[label_[j]] = d;
            });
        }
    }

    // Calls `visit` with each pixel beside pixel `i` (left, right, above and below) in the picture.
    template <typename Visit>
    void for_beside(std::size_t i, const Visit& visit) const {
        if (i % width_ > 0) visit(i - 1);
        if (i % width_ + 1 < width_) visit(i + 1);
        if (i >= width_) visit(i - width_);
        if (i + width_ < label_.size()) visit(i + width_);
    }

    std::uint32_t width_, height_;
    std::vector<std::uint32_t> label_;
    std::vector<std::uint32_t> parent_;
    std::vector<Shape> shapes_;
};

// Rules along the rows of the picture (`along_rows`) or along its columns, which run into the
// letters beside them and keep the recogniser from reading them, turned white, except where a
// letter's stroke crosses them (the descenders of a link).
void erase_rules(std::vector<std::uint8_t>& grey, std::uint32_t width, std::uint32_t height, bool along_rows) {
    const std::uint32_t length = along_rows ? width : height, lines = along_rows ? height : width;
    const auto pixel = [&](std::uint32_t along, std::int64_t across) -> std::uint8_t& {
        return along_rows ? grey[std::size_t(across) * width + along] : grey[std::size_t{along} * width + across];
    };
    const auto ink = [&](std::uint32_t along, std::int64_t across) {
        return across >= 0 && across < lines && pixel(along, across) < kInkBelow;
    };
    // Ink across the rule no more than kThickestRule pixels thick at (along, across).
    const auto thin = [&](std::uint32_t along, std::uint32_t across) {
        std::uint32_t before = 0, after = 0;
        while (before <= kThickestRule && ink(along, std::int64_t(across) - before - 1)) ++before;
        while (after <= kThickestRule && ink(along, std::int64_t(across) + after + 1)) ++after;
        return before + after + 1 <= kThickestRule;
    };
    std::vector<std::uint32_t> rule;
    for (std::uint32_t across = 0; across < lines; ++across) {
        for (std::uint32_t from = 0; from < length;) {
            std::uint32_t end = from;
            while (end < length && ink(end, across)) ++end;
            if (end - from >= kShortestRule) {
                rule.clear();
                for (std::uint32_t along = from; along < end; ++along) {
                    if (thin(along, across)) rule.push_back(along);
                }
                for (const std::uint32_t along : rule) pixel(along, across) = 255;
            }
            from = std::max(end, from + 1);
        }
    }
}

}  // namespace

// Each pixel's difference from its ground, stretched so that the most a ground allows is black: the
// ground turns white, and the text on it dark, whichever way round the screen drew them. Rules go.
image::RgbaImage text_dark_on_white(const image::RgbaImage& screen) {
    const std::size_t count = std::size_t{screen.width} * screen.height;
    std::vector<std::uint8_t> luma(count);
    for (std::size_t i = 0; i < count; ++i) luma[i] = image::luma(&screen.pixels[i * 4]);
    const Shapes shapes(luma, screen.width, screen.height);
    const std::vector<Ground> grounds = shapes.grounds();
    for (std::size_t i = 0; i < count; ++i) {
        const Ground& g = grounds[shapes.ground_shape_at(i)];
        const int ink = g.dark ? (luma[i] - g.luma) * 255 / std::max(1, 255 - g.luma)
                               : (g.luma - luma[i]) * 255 / std::max(1, g.luma);
        luma[i] = static_cast<std::uint8_t>(255 - std::clamp(ink, 0, 255));
    }
    erase_rules(luma, screen.width, screen.height, true);
    erase_rules(luma, screen.width, screen.height, false);
    image::RgbaImage grey{screen.width, screen.height, std::vector<std::uint8_t>(count * 4, 255)};
    for (std::size_t i = 0; i < count; ++i) std::fill_n(&grey.pixels[i * 4], 3, luma[i]);
    return grey;
}

}  // namespace zv::privacy
