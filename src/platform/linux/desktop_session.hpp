#pragma once
// The kind of desktop session the process runs in. Screen capture and input recording go through
// the X server. In a Wayland session the X server the process reaches is only a compatibility
// layer: it shows native windows black or not at all and sees only the input given to its own
// clients, so a recording there would quietly miss most clicks and keep wrong pictures.

#include <optional>
#include <string>

#include "platform/environment.hpp"

namespace zv::platform {

// Why screen capture and input recording are refused in this session: in a Wayland session
// (WAYLAND_DISPLAY names a display or XDG_SESSION_TYPE is "wayland"), a text asking for an X11
// session; none otherwise.
std::optional<std::string> screen_refusal(const Environment& environment);

}  // namespace zv::platform
