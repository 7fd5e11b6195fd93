#pragma once
// A tall screenshot of content longer than the screen: capture, turn the wheel, capture again, until
// the content stops moving or the frame limit is reached; then the frames are stacked, each without
// the rows that repeat the one before it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "image/captured_image.hpp"
#include "image/rgba_image.hpp"
#include "model/export_options.hpp"
#include "platform/screen_source.hpp"
#include "platform/wheel_input.hpp"
#include "util/result.hpp"

namespace zv::capture {

// Waits between a wheel turn and the next capture, so that the content can move.
using ScrollPause = std::function<void(std::chrono::milliseconds)>;

// Between 2 and 12 captures of the scope (`frame_count` is clamped), three wheel notches after each
// but the last; the stitched picture with origin (0, 0) on the display of the last capture taken.
// Stops early when a capture is byte for byte the one before it. The error is the user's message.
Result<image::CapturedImage, std::string> scroll_capture(const platform::ScreenSource& screen,
                                                         platform::WheelInput& wheel, const model::CaptureScope& scope,
                                                         std::uint32_t frame_count, const ScrollPause& pause);

// The frames stacked top to bottom, as wide as the first. Each frame after the first loses the top
// rows that best match the bottom of the frame before it (when the match is close enough); frames
// stop being added once the picture is 12000 rows high. None for no frame.
std::optional<image::RgbaImage> stitch_frames(std::span<const image::RgbaImage> frames);

}  // namespace zv::capture
