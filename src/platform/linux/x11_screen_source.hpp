#pragma once
// The screen of the X display: monitors from XRandR, dots per inch from the Xft.dpi resource, window
// rectangles from the window attributes, pixels from the root window through shared memory when
// the server offers it and a plain image request otherwise. Copies keep their connection and their
// shared memory from one to the next.

#include <memory>

#include "platform/screen_source.hpp"

namespace zv::platform {

// Something on the screen that no capture may show: taken off the screen around each copy.
class CaptureExclusion {
public:
    virtual ~CaptureExclusion() = default;
    // Calls nest: the thing comes back when every withdraw has been matched by a restore.
    virtual void withdraw() const = 0;
    virtual void restore() const = 0;
};

class X11ScreenSource final : public ScreenSource {
public:
    explicit X11ScreenSource(const CaptureExclusion* excluded = nullptr);
    ~X11ScreenSource() override;

    std::optional<int> horizontal_dpi() const override;
    std::vector<std::optional<MonitorArea>> monitors() const override;
    std::optional<ScreenArea> window_area(std::uint64_t window_id) const override;
    Result<ScreenPixels, ScreenCopyError> copy_area(std::int32_t x, std::int32_t y, std::uint32_t width,
                                                    std::uint32_t height) const override;

private:
    struct Reused;
    const CaptureExclusion* excluded_;
    std::unique_ptr<Reused> reused_;
};

}  // namespace zv::platform
