#pragma once

#include "platform/environment.hpp"

namespace zv::platform {

// The real process: /proc/self/exe, the process environment and TMPDIR (else /tmp).
class LinuxEnvironment final : public Environment {
public:
    std::optional<std::filesystem::path> executable_path() const override;
    std::optional<std::string> variable(std::string_view name) const override;
    std::filesystem::path temp_dir() const override;
};

}  // namespace zv::platform
