#pragma once
// The screen of the X display: monitors from XRandR, dots per inch from the Xft.dpi resource, window
// rectangles from the window attributes, pixels from the root window through shared memory when
// the server offers it and a plain image request otherwise.

#include "platform/screen_source.hpp"

namespace zv::platform {

class X11ScreenSource final : public ScreenSource {
public:
    std::optional<int> horizontal_dpi() const override;
    std::vector<std::optional<MonitorArea>> monitors() const override;
    std::optional<ScreenArea> window_area(std::uint64_t handle) const override;
    Result<ScreenPixels, ScreenCopyError> copy_area(std::int32_t x, std::int32_t y, std::uint32_t width,
                                                    std::uint32_t height) const override;
};

}  // namespace zv::platform
