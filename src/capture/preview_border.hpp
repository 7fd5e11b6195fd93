#pragma once
// Where the preview border goes for a rectangle the front end asks it to frame.

#include "model/geometry.hpp"
#include "platform/preview_border.hpp"

namespace zv::capture {

// Rounded half away from zero and saturated to 32 bits (NaN is 0); width and height at least 16.
platform::WindowRect preview_border_area(const model::Rect& rect);

void show_capture_preview_border(platform::PreviewBorder& border, const model::Rect& rect);
void hide_capture_preview_border(platform::PreviewBorder& border);

}  // namespace zv::capture
