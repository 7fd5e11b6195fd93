/*
 * Builds one tall picture out of repeated captures of a scrolling scope. scroll_capture captures,
 * compares hashes with the previous capture, decodes the PNG back to pixels, turns the wheel and
 * waits, then hands the frames to stitch_frames. That function asks find_overlap how many top rows
 * of each frame repeat its predecessor, using overlap_score to rate each candidate, and first
 * plans the placements so that the output can be allocated once. Frames must be in capture order,
 * as only neighbours are compared.
 */
#include "capture/scroll_capture.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "capture/screen_capture.hpp"
#include "capture/screen_capture_texts.hpp"
#include "image/image_codec.hpp"
#include "image/image_texts.hpp"

namespace zv::capture {
namespace {

constexpr std::uint32_t kMinFrames = 2;
constexpr std::uint32_t kMaxFrames = 12;
constexpr unsigned kWheelNotches = 3;
// If the content has not visibly moved after this wait, the next capture equals the last one and
// the loop ends early.
constexpr std::chrono::milliseconds kScrollSettle{220};

// The overlap search: frames shorter than this are never matched; 12 row pairs two rows apart are
// compared per candidate, starting this far below the margin; a candidate this close wins.
constexpr std::uint32_t kMinMatchHeight = 40;
constexpr std::uint32_t kMaxMargin = 32;
constexpr std::uint32_t kComparedRows = 12;
constexpr std::uint32_t kRowSpacing = 2;
// Equals kComparedRows * kRowSpacing and must change with them: it keeps the compared rows inside
// the previous frame's bottom k rows.
constexpr std::uint32_t kMatchedRowsSpan = 24;
constexpr std::uint32_t kColumnSamples = 32;
constexpr std::uint32_t kMinColumnStep = 4;
// On the 0 to 255 scale of one channel. The mean is cut to a whole number, so 8.9 still passes.
constexpr std::uint32_t kMaxMatchScore = 8;
// Tested before a frame is added, so the result may be taller: 11900 rows plus 1000 new ones gives
// 12900.
constexpr std::uint64_t kMaxStitchedRows = 12000;

const std::uint8_t* pixel_at(const zv::image::RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    return image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
}

// Mean colour difference per channel of the sampled pixels when the current frame's top rows
// repeat the previous frame's bottom `k` rows.
std::uint64_t overlap_score(const zv::image::RgbaImage& previous, const zv::image::RgbaImage& current, std::uint32_t k,
                            std::uint32_t margin, std::uint32_t step) {
    std::uint64_t sum = 0;
    std::uint64_t samples = 0;
    for (std::uint32_t j = 0; j < kComparedRows * kRowSpacing; j += kRowSpacing) {
        // Row r of the current frame is laid over row height - k + r of the previous one. With
        // height 1000, k 300 and margin 32, the first pair is row 732 against row 32.
        const std::uint32_t previous_row = previous.height - k + margin + j;
        const std::uint32_t current_row = margin + j;
        for (std::uint32_t x = 0; x < previous.width; x += step) {
            const std::uint8_t* a = pixel_at(previous, x, previous_row);
            const std::uint8_t* b = pixel_at(current, x, current_row);
            // The fourth byte, alpha, is left out of the comparison.
            for (int channel = 0; channel < 3; ++channel)
                sum += static_cast<std::uint64_t>(std::abs(a[channel] - b[channel]));
            ++samples;
        }
    }
    // samples is not 0 here because find_overlap refuses a width of 0.
    return sum / (3 * samples);
}

// The number of the current frame's top rows that repeat the previous frame; 0 when none do.
std::uint32_t find_overlap(const zv::image::RgbaImage& previous, const zv::image::RgbaImage& current) {
    // Both frames are sampled at the same x, so unequal widths could read outside a row.
    if (previous.width != current.width || previous.width == 0) return 0;
    if (previous.height < kMinMatchHeight || current.height < kMinMatchHeight) return 0;
    // An overlap is at most three quarters of the shorter frame, 750 rows out of 1000; the product
    // is 64 bits wide so that it cannot overflow.
    const std::uint32_t k_max =
        static_cast<std::uint32_t>(std::uint64_t{3} * std::min(previous.height, current.height) / 4);
    // The comparison skips this many rows at the top of the overlap: 32 for a frame of 1000 rows,
    // 10 for one of 40.
    const std::uint32_t margin = std::min(current.height / 4, kMaxMargin);
    const std::uint32_t k_min = margin + kMatchedRowsSpan;
    // Short frames can leave no candidate: at 40 rows k_min is 34 and k_max is 30.
    if (k_min > k_max) return 0;
    // A width of 1920 is sampled every 60 pixels; a width of 100 would give 3 and is raised to 4.
    const std::uint32_t step = std::max(previous.width / kColumnSamples, kMinColumnStep);
    std::uint32_t best_k = 0;
    std::uint64_t best_score = std::numeric_limits<std::uint64_t>::max();
    for (std::uint32_t k = k_min; k <= k_max; ++k) {
        const std::uint64_t score = overlap_score(previous, current, k, margin, step);
        if (score < best_score) {  // strictly better: on a tie the smaller overlap stays
            best_score = score;
            best_k = k;
        }
    }
    // Two frames of one flat colour score 0 for every k, so k_min is returned.
    return best_score <= kMaxMatchScore ? best_k : 0;
}

// A frame by its index in the input, with the top rows to leave out when it is copied.
struct Placement {
    std::size_t frame = 0;
    std::uint32_t skipped_rows = 0;
};

}  // namespace

std::optional<zv::image::RgbaImage> stitch_frames(std::span<const zv::image::RgbaImage> frames) {
    if (frames.empty()) return std::nullopt;
    if (frames.size() == 1) return frames.front();
    const std::uint32_t width = frames.front().width;
    std::vector<Placement> placements{{0, 0}};
    std::uint64_t total = frames.front().height;
    for (std::size_t h = 1; h < frames.size() && total < kMaxStitchedRows; ++h) {
        const std::uint32_t overlap = find_overlap(frames[h - 1], frames[h]);
        // The overlap stays below the height of any frame that has rows, so this drops just frames
        // of height 0.
        if (frames[h].height <= overlap) continue;  // adds no row
        placements.push_back({h, overlap});
        total += frames[h].height - overlap;
    }
    // Frames without rows still give a picture one row high, filled with zeros.
    total = std::max<std::uint64_t>(total, 1);

    zv::image::RgbaImage out{width, static_cast<std::uint32_t>(total),
                             std::vector<std::uint8_t>(static_cast<std::size_t>(width) * total * 4, 0)};
    std::size_t out_row = 0;
    for (const auto& [index, skipped] : placements) {
        const zv::image::RgbaImage& frame = frames[index];
        // A wider frame is cut at the right; a narrower one leaves zeros, transparent black,
        // beside it.
        const std::size_t row_bytes = static_cast<std::size_t>(std::min(width, frame.width)) * 4;
        // out_row runs on across frames, and total summed these same rows, so the copy ends where
        // the buffer does.
        for (std::uint32_t row = skipped; row < frame.height; ++row, ++out_row) {
            std::memcpy(out.pixels.data() + out_row * width * 4, pixel_at(frame, 0, row), row_bytes);
        }
    }
    return out;
}

Result<zv::image::CapturedImage, std::string> scroll_capture(const platform::ScreenSource& screen,
                                                             platform::WheelInput& wheel,
                                                             const model::CaptureScope& scope,
                                                             std::uint32_t frame_count, const ScrollPause& pause) {
    const std::uint32_t n = std::clamp(frame_count, kMinFrames, kMaxFrames);
    std::string display_id(zv::image::kFirstDisplayId);
    std::string previous_hash;
    std::vector<zv::image::RgbaImage> frames;
    for (std::uint32_t i = 0; i < n; ++i) {
        auto captured = capture_scope(screen, scope);
        if (!captured) return unexpected(std::move(captured).error());
        // Taken before the repeat check, so a capture that is then dropped still sets the display.
        display_id = captured->display_id;
        // The same bytes again: the content has stopped moving.
        if (i > 0 && captured->sha256 == previous_hash) break;
        previous_hash = captured->sha256;
        auto frame = zv::image::decode_image(captured->png);
        if (!frame) return unexpected(std::string(zv::image::texts::kImageDecodeFailed) + frame.error());
        frames.push_back(std::move(frame).value());
        // No capture follows the last one, so the content is not scrolled again after it.
        if (i + 1 < n) {
            wheel.scroll_down(kWheelNotches);
            pause(kScrollSettle);
        }
    }
    // The first pass either returns an error or stores a frame, so content that never moves yields
    // that single frame as it is.
    const auto stitched = stitch_frames(frames);
    if (!stitched) return unexpected(std::string(texts::kNothingToStitch));
    return zv::image::encode_capture_png(*stitched, std::move(display_id));
}

}  // namespace zv::capture
