#pragma once
// Making a program the user's handler of a URL scheme on a freedesktop.org desktop: a desktop
// entry for x-scheme-handler/<scheme> and the default association in mimeapps.list.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.hpp"

namespace zv::platform {

struct UrlHandlerFiles {
    std::filesystem::path applications_dir;  // $XDG_DATA_HOME/applications
    std::filesystem::path mimeapps_list;     // $XDG_CONFIG_HOME/mimeapps.list
};

// The scheme whose open command `key_path` holds ("Software\Classes\<scheme>\shell\open\command").
std::optional<std::string> url_scheme_of_command_key(std::string_view key_path);

// Registers `command` (the form "<program>" "%1", as written for the scheme's open command) as
// the handler of `scheme`. Both files are replaced atomically.
Result<void, RegistryError> register_url_handler(const UrlHandlerFiles& files, std::string_view scheme,
                                                 std::string_view command);

}  // namespace zv::platform
