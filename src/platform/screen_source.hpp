#pragma once
// The desktop as the screen capture sees it: the monitors, the screen's dots per inch, where a
// window lies and the pixels of any rectangle of the virtual screen.

#include <cstdint>
#include <optional>
#include <vector>

#include "util/result.hpp"

namespace zv::platform {

// Edges in desktop pixels; right and bottom are exclusive.
struct ScreenArea {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const ScreenArea&) const = default;
};

struct MonitorArea {
    ScreenArea area;
    bool primary = false;
    bool operator==(const MonitorArea&) const = default;
};

// Pixels of a desktop rectangle: rows top to bottom, four bytes per pixel in the order B, G, R and
// one unused byte.
struct ScreenPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bgrx;
};

enum class ScreenCopyError {
    NoScreen,         // the screen cannot be reached at all
    NoCopyContext,    // the screen was reached but nothing could be set up to copy from it
    NoPixelBuffer,    // no buffer of the requested size could be had
    CopyFailed,       // the screen refused the copy
};

class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    // Horizontal logical dots per inch of the screen; none when the screen cannot be reached.
    virtual std::optional<int> horizontal_dpi() const = 0;
    // The monitors in enumeration order; none for a monitor whose information cannot be read.
    virtual std::vector<std::optional<MonitorArea>> monitors() const = 0;
    // The on-screen rectangle of the window with this id; none when it cannot be had.
    virtual std::optional<ScreenArea> window_area(std::uint64_t window_id) const = 0;
    // Whatever is on screen in the rectangle, including what covers any window there. Parts of
    // the rectangle off every monitor come back black.
    virtual Result<ScreenPixels, ScreenCopyError> copy_area(std::int32_t x, std::int32_t y, std::uint32_t width,
                                                            std::uint32_t height) const = 0;
};

}  // namespace zv::platform
