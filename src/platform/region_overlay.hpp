#pragma once
// A full-screen overlay over a frozen picture of the desktop, in which the user drags out a
// rectangle. The overlay shows the picture and reports the user's input; what the input means is
// the caller's.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/screen_source.hpp"
#include "util/result.hpp"

namespace zv::platform {

enum class OverlayInputKind { LeftDown, PointerMove, LeftUp, RightDown, Escape };

struct OverlayInput {
    OverlayInputKind kind = OverlayInputKind::PointerMove;
    std::int32_t x = 0;  // from the overlay's top-left corner; 0 for a key
    std::int32_t y = 0;
};

// What the overlay shows after an input.
struct OverlayView {
    bool closed = false;
    // Shown undimmed with a 4-pixel #EF4444 frame; from the overlay's top-left corner.
    std::optional<ScreenArea> highlight;
    bool operator==(const OverlayView&) const = default;
};

using OverlayHandler = std::function<OverlayView(const OverlayInput&)>;

class RegionOverlay {
public:
    virtual ~RegionOverlay() = default;
    // Covers `area` (desktop pixels) with `dimmed` above every other window, takes the pointer and
    // the keyboard, and hands every input to `handler` until a view closes the overlay. `bright` and
    // `dimmed` are `area`'s size. Fails with the system's description when the overlay cannot be
    // shown; blocks the calling thread until it closes.
    virtual Result<void, std::string> run(const ScreenArea& area, const ScreenPixels& bright,
                                          const ScreenPixels& dimmed, const OverlayHandler& handler) = 0;
};

}  // namespace zv::platform
