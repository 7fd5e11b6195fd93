#pragma once
// Telling the names a person gave a control from what toolkits put where a name belongs when none
// was given: their own class names ("GtkEntry", "AdwGizmo"), icon names
// ("emblem-important-symbolic"), a bare role word ("label"), a mnemonic's underscore ("Page _1"), a
// label and its text joined into one ("7 7").

#include <optional>
#include <string>
#include <string_view>

namespace zv::platform {

// The name as a person reads it: the mnemonic underscore removed and a text repeated counted once.
// None where what was reported is no name at all: blank, a class name, an icon name or a role word.
// A name that needs no change keeps any white space around it.
std::optional<std::string> readable_name(std::string_view reported);

}  // namespace zv::platform
