#pragma once
// A started application on the fake shell: fake platform services, the state built from them and
// registered, and the dispatcher installed.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/app_state.hpp"
#include "commands/dispatcher.hpp"
#include "json/text_in.hpp"
#include "support/fake_platform.hpp"
#include "support/fake_shell.hpp"
#include "support/temp_folder.hpp"

namespace zv::commands {

// Builds the state from `arguments`, registers it on `shell` and installs the dispatcher there.
inline AppState& start_on(test::FakeShell& shell, PlatformServices services,
                          const std::vector<std::string>& arguments) {
    auto state = build_app_state(services, arguments);
    AppState& ref = *state;
    shell.managed_state().manage(std::move(state));
    shell.set_command_handler(dispatch_command);
    return ref;
}

// Calls on `shell` with arguments given as JSON text and returns the answer given at once.
inline platform::Answer call_on(test::FakeShell& shell, std::string command, std::string_view arguments) {
    auto parsed = json::parse_value(arguments);
    EXPECT_TRUE(parsed) << arguments;
    const auto index = shell.call(std::move(command), std::move(parsed).value());
    auto answer = shell.answer_to(index);
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(platform::Answer::failure("<no answer>"));
}

// The same for a command that runs as a task: unanswered until the test runs the task.
inline platform::Answer call_task_on(test::FakeShell& shell, std::string command, std::string_view arguments) {
    auto parsed = json::parse_value(arguments);
    EXPECT_TRUE(parsed) << arguments;
    const auto index = shell.call(std::move(command), std::move(parsed).value());
    EXPECT_FALSE(shell.answer_to(index).has_value());
    shell.app->run_tasks();
    return shell.answer_to(index).value_or(platform::Answer::failure("<no answer>"));
}

class CommandTest : public test::TempFolderTest, protected test::FakePlatform {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::filesystem::create_directories(dir_ / "program");
        environment.executable = dir_ / "program" / "zentrovale";
        environment.variables["LOCALAPPDATA"] = (dir_ / "local").string();
        environment.temp = dir_ / "tmp";
    }

    // Builds the state from `arguments` and starts dispatching on the fake shell.
    AppState& start(std::vector<std::string> arguments = {}) { return start_on(shell, services(), arguments); }

    platform::Answer call(std::string command, std::string_view arguments = "{}") {
        return call_on(shell, std::move(command), arguments);
    }
    platform::Answer call_task(std::string command, std::string_view arguments = "{}") {
        return call_task_on(shell, std::move(command), arguments);
    }

    test::FakeShell shell;
};

}  // namespace zv::commands
