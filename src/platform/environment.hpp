#pragma once
// The process's surroundings: where its program file lies, its environment variables and the
// system's temporary folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zv::platform {

class Environment {
public:
    virtual ~Environment() = default;

    // The running program file; none when it cannot be determined.
    virtual std::optional<std::filesystem::path> executable_path() const = 0;
    // The variable's value; none when it is unset or its value is not valid Unicode (UTF-8).
    virtual std::optional<std::string> variable(std::string_view name) const = 0;
    virtual std::filesystem::path temp_dir() const = 0;
};

// True when `value` is well-formed UTF-8; the shared rule behind Environment::variable.
bool is_valid_unicode(std::string_view value);

}  // namespace zv::platform
