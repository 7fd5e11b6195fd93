#pragma once
// Fixed texts of the shells.

#include <string_view>

namespace zv::platform::text {

// "Command {name} not found".
inline constexpr std::string_view kCommandPrefix = "Command ";
inline constexpr std::string_view kNotFoundSuffix = " not found";

// The label of the application's one window.
inline constexpr std::string_view kMainWindowLabel = "main";

// The built-in commands behind the page's event module.
inline constexpr std::string_view kEventListenCommand = "event:listen";
inline constexpr std::string_view kEventUnlistenCommand = "event:unlisten";

// Window shell: no display, a call from a page other than the
// application's own, a built-in command outside the page's permissions, a refused navigation, an
// icon that does not load.
inline constexpr std::string_view kNoDisplay = "cannot open the display";
inline constexpr std::string_view kForeignPage = "commands are accepted only from the application's own page";
inline constexpr std::string_view kBuiltinNotAllowed = "built-in command not allowed: ";
inline constexpr std::string_view kInvalidListen = "expected {\"event\": string, \"handler\": number}";
inline constexpr std::string_view kInvalidUnlisten = "expected {\"event\": string, \"eventId\": number}";
inline constexpr std::string_view kNavigationRefused = "Zentrovale: refused navigation to ";
inline constexpr std::string_view kIconNotLoaded = "Zentrovale: the window icon could not be loaded: ";

// The desktop clipboard: the window could not take the selection, or its loop did not take the copy.
inline constexpr std::string_view kClipboardNotOwned = "the window could not take the desktop clipboard";
inline constexpr std::string_view kClipboardNotTaken = "the window did not take the copy in time";

// A call text that is no command call, and an application without its main window.
inline constexpr std::string_view kInvalidCallLine = "invalid IPC call: ";
inline constexpr std::string_view kExpectedCallObject = "expected an object with a string \"cmd\"";
inline constexpr std::string_view kNoMainWindow = "the application context defines no window \"main\"";

}  // namespace zv::platform::text
