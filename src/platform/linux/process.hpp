#pragma once

#include <filesystem>
#include <optional>

#include "platform/process.hpp"

namespace zv::platform {

// Programs started with posix_spawn / fork and exec; bare names searched on $PATH.
class LinuxProcessRunner final : public ProcessRunner {
public:
    Result<ProcessOutput, ProcessError> run(std::string_view program, std::span<const std::string> arguments) override;
    Result<void, ProcessError> start_detached(std::string_view program,
                                              std::span<const std::string> arguments) override;
};

// The executable file that `program` names: itself when it holds a '/', else the first match in
// the folders of `search_path` (empty entries are skipped rather than meaning the current folder).
std::optional<std::filesystem::path> find_program(std::string_view program, std::string_view search_path);

}  // namespace zv::platform
