#pragma once

#include "platform/environment.hpp"

namespace zv::platform {

// The real process: /proc/self/exe, the process environment and TMPDIR (else /tmp). LOCALAPPDATA,
// when unset or empty, is the user's data folder ($XDG_DATA_HOME, else $HOME/.local/share) and
// USERPROFILE the home folder ($HOME); only without these folders do they stay unset.
class LinuxEnvironment final : public Environment {
public:
    std::optional<std::filesystem::path> executable_path() const override;
    std::optional<std::string> variable(std::string_view name) const override;
    std::filesystem::path temp_dir() const override;
};

}  // namespace zv::platform
