#pragma once
// Command tests over a vault in each of its states: absent, not set up, locked and unlocked.
// Earlier runs of the application are separate shells over the same platform services.

#include <fstream>
#include <string>
#include <vector>

#include "command_fixture.hpp"
#include "json/value.hpp"

namespace zv::commands {

// One run of the application with its own shell.
class AppRun {
public:
    explicit AppRun(PlatformServices services, const std::vector<std::string>& arguments = {}) {
        start_on(shell, services, arguments);
    }
    platform::Answer call(std::string command, std::string_view arguments = "{}") {
        return call_on(shell, std::move(command), arguments);
    }

    test::FakeShell shell;
};

// The JSON of a successful answer.
inline json::Value ok_value(const platform::Answer& answer) {
    EXPECT_TRUE(answer.ok) << answer.text;
    auto parsed = json::parse_value(answer.ok ? std::string_view(answer.text) : std::string_view("null"));
    EXPECT_TRUE(parsed) << answer.text;
    return parsed ? std::move(parsed).value() : json::Value{};
}

inline const json::Value& at(const json::Value& object, std::string_view key) {
    static const json::Value missing;
    if (!object.is<json::Object>()) return missing;
    const auto& members = object.as<json::Object>();
    const auto it = members.find(key);
    return it == members.end() ? missing : it->second;
}

inline std::string text_at(const json::Value& object, std::string_view key) {
    const json::Value& v = at(object, key);
    return v.is<std::string>() ? v.as<std::string>() : std::string("<not a text>");
}

class VaultCommandTest : public CommandTest {
protected:
    // Sets the vault up in a run of its own and returns the recovery key shown.
    std::string set_up_in_earlier_run() {
        AppRun first(services());
        return text_at(ok_value(first.call("complete_initial_setup")), "recoveryKey");
    }

    AppState& start_absent() {
        std::ofstream(dir_ / "local").put('x');  // a file where the vault's folders should be
        return start();
    }
    AppState& start_unlocked() {
        set_up_in_earlier_run();
        return start();
    }
    // Set up by one user, started by another whose data protection cannot unprotect the key.
    AppState& start_locked() {
        recovery_key = set_up_in_earlier_run();
        protection.user = "bob";
        return start();
    }

    std::string recovery_key;
};

}  // namespace zv::commands
