#pragma once
// The origin of the application's own page in the window shell: a URI scheme of its own (not the
// deep-link scheme "zentrovale") with one loopback host. Only that origin is shown in the window,
// and only a page of it may call commands.

#include <string>
#include <string_view>

namespace zv::platform {

inline constexpr std::string_view kAppScheme = "zv-app";
inline constexpr std::string_view kAppHost = "localhost";

// "zv-app://localhost" followed by a path.
std::string app_uri(std::string_view path);

// Whether `uri` lies inside the application's own origin (same scheme, host and no port).
bool is_app_origin(std::string_view uri);

// Whether a command sent by the page `page_uri` of window `window_label` is accepted: only the
// window "main" showing the application's own origin may call.
bool accepts_page_command(std::string_view window_label, std::string_view page_uri);

}  // namespace zv::platform
