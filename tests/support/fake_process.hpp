#pragma once
// A process runner that starts nothing: it records each call and answers from a handler that the
// test sets (by default every program is missing).

#include <functional>
#include <string>
#include <vector>

#include "platform/process.hpp"

namespace zv::test {

class FakeProcessRunner : public platform::ProcessRunner {
public:
    struct Call {
        std::string program;
        std::vector<std::string> arguments;
        bool detached;
    };
    using Handler = std::function<Result<platform::ProcessOutput, platform::ProcessError>(const Call&)>;

    Handler handler;  // answers run() and start_detached() (whose output is dropped)
    std::vector<Call> calls;

    Result<platform::ProcessOutput, platform::ProcessError> run(std::string_view program,
                                                                std::span<const std::string> arguments) override;
    Result<void, platform::ProcessError> start_detached(std::string_view program,
                                                        std::span<const std::string> arguments) override;

private:
    Result<platform::ProcessOutput, platform::ProcessError> answer(Call call);
};

}  // namespace zv::test
