#pragma once
// Fixed texts of the recorder's input hooks and window rules.

#include <string_view>

namespace zv::capture::texts {

// Action types of recorded clicks.
inline constexpr std::string_view kLeftClick = "left_click";
inline constexpr std::string_view kRightClick = "right_click";

// Names of recorded keys and of the modifiers that prefix them.
inline constexpr std::string_view kEnter = "Enter";
inline constexpr std::string_view kTab = "Tab";
inline constexpr std::string_view kEsc = "Esc";
inline constexpr std::string_view kFunctionKeyPrefix = "F";
inline constexpr std::string_view kCtrl = "Ctrl";
inline constexpr std::string_view kAlt = "Alt";
inline constexpr std::string_view kWin = "Win";
inline constexpr std::string_view kKeyJoiner = "+";

// Hook start failures; the two registration texts are followed by the system's description.
inline constexpr std::string_view kHookThreadStartFailed = "フックスレッド起動失敗";
inline constexpr std::string_view kMouseHookFailed = "マウスフック登録失敗: ";
inline constexpr std::string_view kKeyboardHookFailed = "キーボードフック登録失敗: ";

inline constexpr std::string_view kUnknownProcess = "unknown.exe";
inline constexpr std::string_view kWindowHandlePrefix = "hwnd-";

// Title markers of private browsing windows: compared in ASCII lower case, then unchanged.
inline constexpr std::string_view kPrivateTitleMarkersAscii[] = {"inprivate", "incognito", "private browsing"};
inline constexpr std::string_view kPrivateTitleMarkers[] = {"シークレット", "プライベート"};

// Control kinds that take free text.
inline constexpr std::string_view kTextControlKinds[] = {"Edit", "Document"};

}  // namespace zv::capture::texts
