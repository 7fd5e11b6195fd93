#pragma once
// The variables that tell which kind of desktop session the process runs in, and the answer given
// where that session cannot be recorded.

#include <string_view>

namespace zv::platform::desktop_session_texts {

inline constexpr std::string_view kWaylandDisplayVariable = "WAYLAND_DISPLAY";
inline constexpr std::string_view kSessionTypeVariable = "XDG_SESSION_TYPE";
inline constexpr std::string_view kWaylandSessionType = "wayland";

inline constexpr std::string_view kNeedsX11Session =
    "記録と画面キャプチャには X11 セッションが必要です（Wayland では利用できません）。"
    "ログイン画面で X11 (Xorg) のセッションを選んでください";

}  // namespace zv::platform::desktop_session_texts
