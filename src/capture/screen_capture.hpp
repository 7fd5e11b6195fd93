#pragma once
// Taking a picture of a display, of the screen area of a window or of a free desktop rectangle.

#include <string>

#include "capture/captured_image.hpp"
#include "model/export_options.hpp"
#include "platform/screen_source.hpp"
#include "util/result.hpp"

namespace zv::capture {

// The picture with its desktop origin; the error is the message for the user. A full-screen scope
// naming no known display takes the first one (and its id); a window is "hwnd-" and its handle in
// decimal and is attributed to "display-1"; a region keeps its display id whatever it is. Windows
// and regions are at least 16 x 16 pixels, grown from their top-left corner.
Result<CapturedImage, std::string> capture_scope(const platform::ScreenSource& screen,
                                                 const model::CaptureScope& scope);

}  // namespace zv::capture
