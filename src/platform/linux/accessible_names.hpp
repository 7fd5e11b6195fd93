#pragma once
// Telling the names a person gave a control from what toolkits put where a name belongs when none
// was given: their own class names ("GtkEntry", "AdwGizmo"), icon names
// ("emblem-important-symbolic"), a bare role word ("label"); and the name as it is shown where a
// toolkit reports the label it was given, mnemonic underscore and all ("Page _1"), or joins that
// label to the name of the label that shows it ("_Save Save", "7 7").

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zv::platform {

// The name as a person reads it. `shown` holds the other texts the same element is known by: the
// text it shows, the name of what labels it, the names of its parts. Where the reported name is one
// of them with a mnemonic underscore, or written twice (either copy with a mnemonic underscore),
// it is that text; otherwise the name stays as written, underscores and repeated words included
// ("my_report.pdf", "Bora Bora"). None where what was reported is no name at all: blank, a class
// name, an icon name or a role word. A name taken as written keeps any white space around it.
std::optional<std::string> readable_name(std::string_view reported, std::span<const std::string_view> shown = {});

}  // namespace zv::platform
