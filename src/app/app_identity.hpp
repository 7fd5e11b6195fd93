#pragma once
// The application's fixed description: identity, its one window, the content security policy of
// its page and the page's permissions on the shell's built-in commands. Everything here is fixed
// when the program is built; nothing is read from files or settings.

#include <array>
#include <string_view>

#include "platform/shell.hpp"
#include "platform/shell_texts.hpp"

namespace zv::app::identity {

inline constexpr std::string_view kProductName = "Zentrovale";
inline constexpr std::string_view kVersion = "0.1.0";
inline constexpr std::string_view kIdentifier = "local.zentrovale.app";
inline constexpr std::string_view kDescription = "Windows 11 向け完全オフライン型ステップ記録・手順書作成アプリ";

// The page area of the window "main", in logical pixels.
inline constexpr unsigned kWindowWidth = 1180;
inline constexpr unsigned kWindowHeight = 740;
inline constexpr unsigned kWindowMinWidth = 720;
inline constexpr unsigned kWindowMinHeight = 520;

// Scripts come only from the page's own origin (the shell adds a script-src with their hashes);
// requests go nowhere but the own origin and the shell's IPC endpoint; pictures only from the own
// origin, the shell's asset endpoint, data: and blob: URLs. No outside address is ever reached.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; "
    "connect-src 'self' ipc: http://ipc.localhost https://ipc.localhost; "
    "img-src 'self' asset: http://asset.localhost https://asset.localhost data: blob:; "
    "style-src 'self' 'unsafe-inline'; "
    "font-src 'self' data:";

// The built-in commands the page may call: listening to an event and stopping, from the window
// "main" only. Every other built-in command is refused.
inline constexpr std::array<platform::BuiltinPermission, 2> kBuiltinPermissions{{
    {platform::text::kEventListenCommand, platform::text::kMainWindowLabel},
    {platform::text::kEventUnlistenCommand, platform::text::kMainWindowLabel},
}};

}  // namespace zv::app::identity
