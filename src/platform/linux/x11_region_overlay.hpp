#pragma once
// The region selector's overlay on the X display: an override-redirect window over the whole area
// whose background is the dimmed picture, with the pointer and the keyboard grabbed; the
// highlight is copied from the bright picture and framed by the server, so nothing is read back
// from the screen while the user drags. Runs on the calling thread with a connection of its own.

#include "platform/region_overlay.hpp"

namespace zv::platform {

class X11RegionOverlay final : public RegionOverlay {
public:
    Result<void, std::string> run(const ScreenArea& area, const ScreenPixels& bright, const ScreenPixels& dimmed,
                                  const OverlayHandler& handler) override;
};

}  // namespace zv::platform
