/*
 * Both ways of starting a program build a Call and pass it through answer(), which records it
 * before the test's handler decides the outcome, so calls that fail are on record too.
 */
#include "support/fake_process.hpp"

namespace zv::test {

Result<platform::ProcessOutput, platform::ProcessError> FakeProcessRunner::answer(Call call) {
    calls.push_back(std::move(call));
    if (!handler) {
        return unexpected(platform::ProcessError{platform::ProcessErrorCode::NotFound, "No such file or directory"});
    }
    // `call` was moved from above, so the handler reads the stored record.
    return handler(calls.back());
}

Result<platform::ProcessOutput, platform::ProcessError> FakeProcessRunner::run(std::string_view program,
                                                                               std::span<const std::string> arguments) {
    return answer({std::string(program), {arguments.begin(), arguments.end()}, false});
}

Result<void, platform::ProcessError> FakeProcessRunner::start_detached(std::string_view program,
                                                                       std::span<const std::string> arguments) {
    auto result = answer({std::string(program), {arguments.begin(), arguments.end()}, true});
    if (!result) return unexpected(result.error());
    return {};
}

}  // namespace zv::test
