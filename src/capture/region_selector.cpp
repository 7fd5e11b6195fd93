#include "capture/region_selector.hpp"

#include <algorithm>
#include <cstdlib>

#include "capture/display_list.hpp"
#include "capture/screen_capture_texts.hpp"

namespace zv::capture {
namespace {

constexpr std::int64_t kMinDragSide = 16;
// The overlay is never smaller than this either way.
constexpr std::int64_t kMinOverlaySide = 64;

// The virtual screen: the smallest rectangle holding every display.
platform::ScreenArea virtual_screen(const platform::ScreenSource& screen) {
    const auto displays = list_displays(screen);
    platform::ScreenArea area{displays.front().x, displays.front().y, displays.front().x, displays.front().y};
    for (const auto& d : displays) {
        area.left = std::min(area.left, d.x);
        area.top = std::min(area.top, d.y);
        area.right = std::max<std::int32_t>(area.right, static_cast<std::int32_t>(d.x + std::int64_t{d.width}));
        area.bottom = std::max<std::int32_t>(area.bottom, static_cast<std::int32_t>(d.y + std::int64_t{d.height}));
    }
    area.right = static_cast<std::int32_t>(std::max<std::int64_t>(area.right, area.left + kMinOverlaySide));
    area.bottom = static_cast<std::int32_t>(std::max<std::int64_t>(area.bottom, area.top + kMinOverlaySide));
    return area;
}

}  // namespace

std::optional<platform::ScreenArea> RegionDrag::dragged_to(std::int32_t x, std::int32_t y) const {
    const std::int64_t dx = std::llabs(std::int64_t{x} - start_x_);
    const std::int64_t dy = std::llabs(std::int64_t{y} - start_y_);
    if (dx < kMinDragSide || dy < kMinDragSide) return std::nullopt;
    const std::int32_t left = std::min(start_x_, x);
    const std::int32_t top = std::min(start_y_, y);
    return platform::ScreenArea{left, top, static_cast<std::int32_t>(left + dx), static_cast<std::int32_t>(top + dy)};
}

platform::OverlayView RegionDrag::on_input(const platform::OverlayInput& input) {
    using Kind = platform::OverlayInputKind;
    switch (input.kind) {
        case Kind::LeftDown:
            dragging_ = true;
            start_x_ = current_x_ = input.x;
            start_y_ = current_y_ = input.y;
            return {};
        case Kind::PointerMove:
            if (!dragging_) return {};
            current_x_ = input.x;
            current_y_ = input.y;
            return {false, dragged_to(current_x_, current_y_)};
        case Kind::LeftUp:
            if (dragging_) {
                dragging_ = false;
                if (const auto area = dragged_to(input.x, input.y)) {
                    result_ = model::Rect{static_cast<double>(std::int64_t{origin_x_} + area->left),
                                          static_cast<double>(std::int64_t{origin_y_} + area->top),
                                          static_cast<double>(std::int64_t{area->right} - area->left),
                                          static_cast<double>(std::int64_t{area->bottom} - area->top)};
                }
            }
            return {true, std::nullopt};
        case Kind::RightDown:
        case Kind::Escape:
            dragging_ = false;
            result_.reset();
            return {true, std::nullopt};
    }
    return {};
}

platform::ScreenPixels dim_pixels(const platform::ScreenPixels& pixels) {
    platform::ScreenPixels dimmed = pixels;
    for (std::size_t i = 0; i + 3 < dimmed.bgrx.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) dimmed.bgrx[i + c] = static_cast<std::uint8_t>(dimmed.bgrx[i + c] >> 1);
    }
    return dimmed;
}

RegionSelection run_region_selector(const platform::ScreenSource& screen, platform::PreviewBorder& border,
                                    platform::RegionOverlay& overlay) {
    border.hide();  // not to be frozen into the picture
    const platform::ScreenArea area = virtual_screen(screen);
    const auto bright = screen.copy_area(area.left, area.top, static_cast<std::uint32_t>(area.right - area.left),
                                         static_cast<std::uint32_t>(area.bottom - area.top));
    if (!bright) return unexpected(std::string(texts::kScreenUnavailable));
    RegionDrag drag(area.left, area.top);
    auto shown = overlay.run(area, *bright, dim_pixels(*bright),
                             [&](const platform::OverlayInput& input) { return drag.on_input(input); });
    if (!shown) return unexpected(std::string(texts::kSelectorWindowFailed) + shown.error());
    return drag.result();
}

}  // namespace zv::capture
