#pragma once
// Taking a picture of a display, of the screen area of a window or of a free desktop rectangle.

#include <string>

#include "image/captured_image.hpp"
#include "model/export_options.hpp"
#include "platform/screen_source.hpp"
#include "util/result.hpp"

namespace zv::capture {

// The pixels of a scope as the screen shows them at the call, with where they came from: quick to
// take, and encoded later.
struct ScreenGrab {
    zv::image::RgbaImage image;
    std::string display_id;
    std::int32_t origin_x = 0;
    std::int32_t origin_y = 0;
};

// What the scope shows now; the error is the message for the user. A full-screen scope
// naming no known display takes the first one (and its id); a window is "hwnd-" and its window id in
// decimal and is attributed to "display-1"; a region keeps its display id whatever it is. Windows
// and regions are at least 16 x 16 pixels, grown from their top-left corner.
Result<ScreenGrab, std::string> grab_scope(const platform::ScreenSource& screen, const model::CaptureScope& scope);

// The grab as a PNG picture with its hash.
Result<zv::image::CapturedImage, std::string> encode_grab(ScreenGrab grab);

// Both at once: the picture with its desktop origin.
Result<zv::image::CapturedImage, std::string> capture_scope(const platform::ScreenSource& screen,
                                                            const model::CaptureScope& scope);

}  // namespace zv::capture
