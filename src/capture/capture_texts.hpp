#pragma once
// Fixed texts of the recorder's input hooks, window rules and control lookups.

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
// Program names compare without this ending, so that an entry of the Windows program also names
// the Linux program of the same application.
inline constexpr std::string_view kProgramSuffix = ".exe";

// Applications whose Linux programs carry other names than their Windows program: the Windows
// name as compared (lower case, no ending), then the Linux names.
struct ProgramAliases {
    std::string_view program;
    std::string_view linux_programs[2];
};
inline constexpr ProgramAliases kProgramAliases[] = {{"keepass", {"keepassxc", "keepass2"}}};
inline constexpr std::string_view kWindowIdPrefix = "hwnd-";

// Title markers of private browsing windows: compared in ASCII lower case, then unchanged.
inline constexpr std::string_view kPrivateTitleMarkersAscii[] = {"inprivate", "incognito", "private browsing"};
inline constexpr std::string_view kPrivateTitleMarkers[] = {"シークレット", "プライベート"};

// Words for the kinds of control under the pointer or in focus; every other kind is "Element".
inline constexpr std::string_view kButton = "Button";
inline constexpr std::string_view kCheckBox = "CheckBox";
inline constexpr std::string_view kComboBox = "ComboBox";
inline constexpr std::string_view kEdit = "Edit";
inline constexpr std::string_view kHyperlink = "Hyperlink";
inline constexpr std::string_view kListItem = "ListItem";
inline constexpr std::string_view kMenuItem = "MenuItem";
inline constexpr std::string_view kTabItem = "TabItem";
inline constexpr std::string_view kText = "Text";
inline constexpr std::string_view kDocument = "Document";
inline constexpr std::string_view kElement = "Element";

// Control kinds that take free text.
inline constexpr std::string_view kTextControlKinds[] = {kEdit, kDocument};

}  // namespace zv::capture::texts
