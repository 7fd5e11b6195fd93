#pragma once
// Registering the "zentrovale" URL scheme for the current user.

#include <string>
#include <string_view>

#include "platform/environment.hpp"
#include "platform/registry.hpp"
#include "util/result.hpp"

namespace zv::commands {

inline constexpr std::string_view kSchemeKeyPath = "Software\\Classes\\zentrovale";
inline constexpr std::string_view kSchemeCommandKeyPath = "Software\\Classes\\zentrovale\\shell\\open\\command";

// Writes one REG_SZ value ("" is the key's default value).
Result<void, platform::RegistryError> write_registry_string(platform::RegistryKey& key, std::string_view name,
                                                            std::string_view text);

// Writes the scheme key and its open command for `executable_path`; a failure is the user's message.
Result<void, std::string> write_url_scheme_keys(platform::Registry& registry, std::string_view executable_path);

// The command body: refused when the policy disables the URL scheme; otherwise registers the
// scheme for the program that runs now. A failure is the user's message.
Result<void, std::string> register_url_scheme(platform::Registry& registry, const platform::Environment& environment);

}  // namespace zv::commands
