#include "platform/linux/desktop_session.hpp"

#include "platform/linux/desktop_session_texts.hpp"

namespace zv::platform {
namespace {

bool is_wayland_session(const Environment& environment) {
    using namespace desktop_session_texts;
    // An empty WAYLAND_DISPLAY names no display: it is how a user hides one from a program.
    const auto display = environment.variable(kWaylandDisplayVariable);
    return (display && !display->empty()) || environment.variable(kSessionTypeVariable) == kWaylandSessionType;
}

}  // namespace

std::optional<std::string> screen_refusal(const Environment& environment) {
    if (!is_wayland_session(environment)) return std::nullopt;
    return std::string(desktop_session_texts::kNeedsX11Session);
}

}  // namespace zv::platform
