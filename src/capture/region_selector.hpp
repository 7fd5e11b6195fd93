#pragma once
// The region selector: the user drags a rectangle on a dimmed, frozen picture of the whole desktop.
// The drag is a small state machine fed with the overlay's input; the overlay itself is the
// platform's.

#include <cstdint>
#include <optional>
#include <string>

#include "model/geometry.hpp"
#include "platform/preview_border.hpp"
#include "platform/region_overlay.hpp"
#include "platform/screen_source.hpp"
#include "util/result.hpp"

namespace zv::capture {

// One left-button drag on the overlay. Positions are from the overlay's top-left corner; the
// result is in desktop pixels (the overlay's origin added). A drag smaller than 16 pixels either
// way, the right button, Esc, or a release without a press closes the overlay without a result.
class RegionDrag {
public:
    RegionDrag(std::int32_t origin_x, std::int32_t origin_y) : origin_x_(origin_x), origin_y_(origin_y) {}

    platform::OverlayView on_input(const platform::OverlayInput& input);
    const std::optional<model::Rect>& result() const { return result_; }

private:
    // The dragged rectangle once it is at least 16 x 16, from the start to the point.
    std::optional<platform::ScreenArea> dragged_to(std::int32_t x, std::int32_t y) const;

    std::int32_t origin_x_;
    std::int32_t origin_y_;
    bool dragging_ = false;
    std::int32_t start_x_ = 0;
    std::int32_t start_y_ = 0;
    std::int32_t current_x_ = 0;
    std::int32_t current_y_ = 0;
    std::optional<model::Rect> result_;
};

// The picture at half brightness: each colour byte halved, the fourth byte kept.
platform::ScreenPixels dim_pixels(const platform::ScreenPixels& pixels);

// The chosen rectangle in desktop pixels, none when the user cancelled, or the message for the user.
using RegionSelection = Result<std::optional<model::Rect>, std::string>;

// Hides the preview border, freezes the whole virtual screen and lets the user drag on it. Blocks
// until the overlay closes.
RegionSelection run_region_selector(const platform::ScreenSource& screen, platform::PreviewBorder& border,
                                    platform::RegionOverlay& overlay);

}  // namespace zv::capture
