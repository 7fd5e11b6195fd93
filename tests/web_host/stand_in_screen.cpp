/*
 * Copies the scripted desktop from as many rows further down as the wheel has scrolled, then
 * overwrites the red byte of every copied pixel.
 */
#include "web_host/stand_in_screen.hpp"

namespace zv::webhost {

Result<platform::ScreenPixels, platform::ScreenCopyError> StandInScreen::copy_area(std::int32_t x, std::int32_t y,
                                                                                   std::uint32_t width,
                                                                                   std::uint32_t height) const {
    auto pixels = desktop_.copy_area(x, y + top_, width, height);
    if (!pixels) return pixels;
    // Read once, so that a control changing it during the copy cannot leave two reds in one
    // picture.
    const std::uint8_t red = red_;
    for (std::size_t at = 2; at < pixels->bgrx.size(); at += 4) pixels->bgrx[at] = red;
    return pixels;
}

}  // namespace zv::webhost
