#include "capture/preview_border.hpp"

#include <algorithm>

#include "capture/pixel_rounding.hpp"
#include "image/image_texts.hpp"

namespace zv::capture {
namespace {

std::uint32_t border_side(double side) {
    return static_cast<std::uint32_t>(std::max<std::int32_t>(round_to_int32(side), image::kMinCaptureSide));
}

}  // namespace

platform::WindowRect preview_border_area(const model::Rect& rect) {
    return {round_to_int32(rect.x), round_to_int32(rect.y), border_side(rect.w), border_side(rect.h)};
}

void show_capture_preview_border(platform::PreviewBorder& border, const model::Rect& rect) {
    border.show(preview_border_area(rect));
}

void hide_capture_preview_border(platform::PreviewBorder& border) { border.hide(); }

}  // namespace zv::capture
