#include "image/image_mosaic.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <set>
#include <unordered_map>

#include "image/image_codec.hpp"
#include "image/image_texts.hpp"

namespace zv::image {
namespace {

// Clamped to the unsigned 32-bit range and truncated toward zero; NaN is 0.
std::uint32_t to_pixel_edge(double v) {
    if (std::isnan(v) || v <= 0) return 0;
    if (v >= std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

struct Span {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

Span edges(double start, double length, std::uint32_t limit) {
    return Span{to_pixel_edge(start), std::min(to_pixel_edge(start + length), limit)};
}

// A rectangle clipped to the picture: the pixels it covers, its blocks counted from its top-left.
struct Area {
    Span xs, ys;
};

// At row `y`, the area numbered `area` starts or stops covering rows.
struct RowChange {
    std::uint32_t y = 0;
    std::uint32_t area = 0;
    bool starts = false;
};

// Pixels [begin, end) of a row whose last covering area in the list is `area`.
struct OwnedRun {
    std::uint32_t begin = 0, end = 0;
    std::uint32_t area = 0;
};

// Row by row going down, the runs of covered pixels, each with the last area in the list that covers
// it, as mosaicking the areas one after the other leaves that one's blocks there. The runs are worked
// out again only on rows where an area starts or stops, each time in a row's width and the areas
// across that row.
class Owners {
public:
    Owners(std::uint32_t width, const std::vector<Area>& areas)
        : areas_(areas), owner_(width), free_(std::size_t{width} + 1) {
        for (std::uint32_t i = 0; i < areas.size(); ++i) {
            changes_.push_back({areas[i].ys.begin, i, true});
            changes_.push_back({areas[i].ys.end, i, false});
        }
        std::ranges::sort(changes_, {}, &RowChange::y);
    }

    // The runs of row `y`, asked for in increasing order of rows.
    const std::vector<OwnedRun>& runs(std::uint32_t y) {
        bool changed = false;
        for (; next_ < changes_.size() && changes_[next_].y <= y; ++next_, changed = true) {
            const RowChange& change = changes_[next_];
            if (change.starts) {
                across_.insert(change.area);
            } else {
                across_.erase(change.area);
            }
        }
        if (changed) gather_runs();
        return runs_;
    }

private:
    static constexpr std::uint32_t kNobody = std::numeric_limits<std::uint32_t>::max();

    // The latest area takes its pixels first; each earlier one takes what is still free, found by
    // jumping over the taken pixels, so that each pixel of the row is taken once.
    void gather_runs() {
        std::ranges::fill(owner_, kNobody);
        std::iota(free_.begin(), free_.end(), 0u);
        for (const std::uint32_t area : across_) {
            const Span xs = areas_[area].xs;
            for (std::uint32_t x = first_free(xs.begin); x < xs.end; x = first_free(x + 1)) {
                owner_[x] = area;
                free_[x] = x + 1;
            }
        }
        runs_.clear();
        for (std::uint32_t x = 0; x < owner_.size(); ++x) {
            if (owner_[x] == kNobody) continue;
            if (runs_.empty() || runs_.back().end != x || runs_.back().area != owner_[x]) {
                runs_.push_back({x, x, owner_[x]});
            }
            runs_.back().end = x + 1;
        }
    }

    std::uint32_t first_free(std::uint32_t x) {
        while (free_[x] != x) {
            free_[x] = free_[free_[x]];
            x = free_[x];
        }
        return x;
    }

    const std::vector<Area>& areas_;
    std::vector<RowChange> changes_;                          // by row
    std::size_t next_ = 0;                                    // the first change not yet made
    std::set<std::uint32_t, std::greater<>> across_;          // the areas across the row, latest first
    std::vector<std::uint32_t> owner_;                        // per pixel of the row
    std::vector<std::uint32_t> free_;                         // per pixel: the first not taken from it on
    std::vector<OwnedRun> runs_;
};

// One block of one area's grid.
struct Block {
    std::uint32_t area = 0, column = 0, row = 0;
    bool operator==(const Block&) const = default;
};

struct BlockHash {
    std::size_t operator()(const Block& b) const {
        const std::uint64_t key = (std::uint64_t{b.area} << 32 | b.column) * 0x9E3779B97F4A7C15ull ^ b.row;
        return std::hash<std::uint64_t>{}(key);
    }
};

// Calls `each(block, first, last)` for each piece of a row that one block of the pixels' owning area
// holds, [first, last) being the piece's bytes.
template <typename Each>
void for_each_piece(RgbaImage& image, const std::vector<Area>& areas, Each each) {
    Owners owners(image.width, areas);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        std::uint8_t* row = image.pixels.data() + std::size_t{y} * image.width * 4;
        for (const OwnedRun& run : owners.runs(y)) {
            const Area& area = areas[run.area];
            const std::uint32_t block_row = (y - area.ys.begin) / kMosaicBlock;
            for (std::uint32_t x = run.begin; x < run.end;) {
                const std::uint32_t column = (x - area.xs.begin) / kMosaicBlock;
                const auto end = static_cast<std::uint32_t>(
                    std::min<std::uint64_t>(run.end, std::uint64_t{area.xs.begin} + (column + 1) * kMosaicBlock));
                each(Block{run.area, column, block_row}, row + std::size_t{x} * 4, row + std::size_t{end} * 4);
                x = end;
            }
        }
    }
}

}  // namespace

void mosaic_regions(RgbaImage& image, std::span<const model::Rect> rects) {
    std::vector<Area> areas;
    for (const model::Rect& rect : rects) {
        const Area area{edges(rect.x, rect.w, image.width), edges(rect.y, rect.h, image.height)};
        if (area.xs.begin < area.xs.end && area.ys.begin < area.ys.end) areas.push_back(area);
    }
    if (areas.empty()) return;
    struct Sum {
        std::uint64_t channels[3] = {};
        std::uint64_t count = 0;
    };
    std::unordered_map<Block, Sum, BlockHash> sums;
    for_each_piece(image, areas, [&](const Block& block, const std::uint8_t* p, const std::uint8_t* end) {
        Sum& sum = sums[block];
        for (; p < end; p += 4, ++sum.count) {
            for (int c = 0; c < 3; ++c) sum.channels[c] += p[c];
        }
    });
    for_each_piece(image, areas, [&](const Block& block, std::uint8_t* p, std::uint8_t* end) {
        const Sum& sum = sums.at(block);
        const std::uint8_t mean[4] = {static_cast<std::uint8_t>(sum.channels[0] / sum.count),
                                      static_cast<std::uint8_t>(sum.channels[1] / sum.count),
                                      static_cast<std::uint8_t>(sum.channels[2] / sum.count), 0xFF};
        for (; p < end; p += 4) std::copy(mean, mean + 4, p);
    });
}

Result<std::vector<std::uint8_t>, std::string> mosaic_image_region(std::span<const std::uint8_t> image_bytes,
                                                                   const model::Rect& rect) {
    auto image = decode_image(image_bytes);
    if (!image) return unexpected(std::string(texts::kImageDecodeFailed) + image.error());
    mosaic_regions(*image, std::span(&rect, 1));
    auto png = encode_png(*image);
    if (!png) return unexpected(std::string(texts::kMosaicPngFailed) + png.error());
    return std::move(*png);
}

}  // namespace zv::image
