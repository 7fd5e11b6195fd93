#pragma once
// Whether the recorder may act on a window: excluded applications, private browsing windows, and
// whether typed text may be recorded.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zv::capture {

// True when an entry names the process's program: whole names, ASCII letters compared without case
// and a final ".exe" on either side ignored. An entry also names the Linux programs of the same
// application ("KeePass.exe" names keepassxc and keepass2).
bool is_excluded_app(std::string_view process_name, std::span<const std::string> excluded_apps);

// True for titles of private browsing windows (InPrivate, Incognito, Private Browsing and the
// Japanese names), in any ASCII letter case.
bool is_private_browsing_title(std::string_view title);

// Typed text is recorded only when wanted, outside password fields, excluded applications and
// private windows, and only in a plain text or document control.
bool should_record_text_input(bool typed_text_wanted, bool is_password_field, bool excluded,
                              std::string_view window_title, const std::optional<std::string>& control_kind);

}  // namespace zv::capture
