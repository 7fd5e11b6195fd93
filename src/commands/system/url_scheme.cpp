/*
 * Registers the running program as the handler of the URL scheme in the current user's registry
 * hive. Registration checks the policy, finds the executable path, then writes the scheme key and
 * after it the open command. The first failure ends the sequence and comes back as a finished
 * message; keys and values written before it stay in place.
 */
#include "commands/system/url_scheme.hpp"

#include "commands/system/url_scheme_texts.hpp"
#include "policy/enforced_policy.hpp"

namespace zv::commands {

namespace {

using platform::RegistryHive;
using platform::RegistryKey;

constexpr std::string_view kProtocolDescription = "URL:Zentrovale Protocol";
// Windows takes a key under Classes for a URL scheme when a value of this name is present; its
// text carries nothing.
constexpr std::string_view kUrlProtocolValue = "URL Protocol";

std::string failure(std::string_view prefix, const platform::RegistryError& error) {
    return std::string(prefix) + error.description;
}

// Creates `path` under the user's hive and writes `values` (name, text) into it. Failing to create
// the key or to write a value both fail with `prefix` and the system's description.
Result<void, std::string> write_key(platform::Registry& registry, std::string_view path,
                                    std::initializer_list<std::pair<std::string_view, std::string_view>> values,
                                    std::string_view prefix) {
    auto key = registry.create_key(RegistryHive::CurrentUser, path);
    if (!key) return unexpected(failure(prefix, key.error()));
    for (const auto& [name, text] : values) {
        // Stops at the first value that fails, leaving the earlier ones written.
        if (auto written = write_registry_string(**key, name, text); !written) {
            return unexpected(failure(prefix, written.error()));
        }
    }
    return {};
}

}  // namespace

Result<void, platform::RegistryError> write_registry_string(RegistryKey& key, std::string_view name,
                                                            std::string_view text) {
    // The encoded data stays in a local so that it outlives the write below.
    const auto data = platform::registry_sz_data(text);
    return key.set_value(name, platform::RegistryType::Sz, data);
}

Result<void, std::string> write_url_scheme_keys(platform::Registry& registry, std::string_view executable_path) {
    if (auto scheme = write_key(registry, kSchemeKeyPath, {{"", kProtocolDescription}, {kUrlProtocolValue, ""}},
                                kSchemeKeyFailedPrefix);
        !scheme) {
        return scheme;
    }
    // Both parts are quoted so that a path with spaces stays one argument; the shell puts the
    // clicked link in place of %1. For C:\My Apps\zv.exe the value reads "C:\My Apps\zv.exe" "%1".
    const std::string command = "\"" + std::string(executable_path) + "\" \"%1\"";
    return write_key(registry, kSchemeCommandKeyPath, {{"", command}}, kCommandKeyFailedPrefix);
}

Result<void, std::string> register_url_scheme(platform::Registry& registry, const platform::Environment& environment) {
    // Comes first, so a disabled scheme leaves the registry unwritten.
    if (policy::lookup_enforced_policy(registry).disableUrlScheme) {
        return unexpected(std::string(kUrlSchemeDisabledText));
    }
    const auto path = environment.executable_path();
    if (!path) return unexpected(std::string(kExecutablePathUnknownText));
    return write_url_scheme_keys(registry, path->string());
}

}  // namespace zv::commands
