#pragma once
// Running other programs: with an argument vector, never through a shell.

#include <span>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace zv::platform {

struct ProcessOutput {
    int exit_code = 0;  // a program ended by a signal reports 128 + the signal number
    std::string standard_output;
    std::string standard_error;
};

enum class ProcessErrorCode {
    NotFound,     // no such program (on the search path, for a bare name)
    StartFailed,  // found but could not be started
    WaitFailed,   // started, but its end could not be awaited
};

struct ProcessError {
    ProcessErrorCode code;
    std::string description;  // the system's own words for it
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // Runs `program` (a bare name is looked up on the search path) with `arguments`, waits for it to
    // end and returns what it wrote. Its standard input is empty.
    virtual Result<ProcessOutput, ProcessError> run(std::string_view program,
                                                    std::span<const std::string> arguments) = 0;
    // Starts `program` on its own, neither awaited nor tied to this process.
    virtual Result<void, ProcessError> start_detached(std::string_view program,
                                                      std::span<const std::string> arguments) = 0;
};

}  // namespace zv::platform
