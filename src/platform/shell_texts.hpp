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
inline constexpr std::string_view kEventListenCommand = "event.listen";
inline constexpr std::string_view kEventUnlistenCommand = "event.unlisten";

// Headless host: a line that is no command call, and an application without its main window.
inline constexpr std::string_view kInvalidCallLine = "invalid IPC call: ";
inline constexpr std::string_view kExpectedCallObject = "expected an object with a string \"cmd\"";
inline constexpr std::string_view kNoMainWindow = "the application context defines no window \"main\"";

}  // namespace zv::platform::text
