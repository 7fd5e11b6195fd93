// The headless host's streams: answers in the order of their calls, whichever ends first.
#include "platform/linux/headless_shell.hpp"

#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/text_lines.hpp"

namespace zv::platform {
namespace {

using zv::test::lines_of;

// "slow" runs as a task that answers only after "fast" has answered; "fast" answers at once.
TEST(HeadlessShell, AnAnswerWaitsForTheAnswersOfEarlierCallsWhileEventsGoOutAtOnce) {
    std::istringstream in(
        "{\"cmd\": \"slow\", \"args\": {}}\n"
        "not json\n"
        "{\"cmd\": \"fast\", \"args\": {}}\n");
    std::ostringstream out;
    HeadlessShell shell(in, out);
    std::promise<void> fast_answered;
    std::shared_future<void> released = fast_answered.get_future().share();
    shell.set_command_handler([&](Invoke& call) {
        if (call.command == "fast") {
            call.responder.respond(Answer::success("2"));
            fast_answered.set_value();
            return true;
        }
        call.app->spawn([released, app = call.app, responder = std::make_shared<Responder>(std::move(call.responder))] {
            released.wait();
            app->emit("slow://progress", "1");
            responder->respond(Answer::success("1"));
        });
        return true;
    });
    AppContext context;
    context.windows.push_back(WindowConfig{});
    context.windows.back().label = "main";
    ASSERT_TRUE(shell.run(std::move(context)));

    const std::vector<std::string> expected = {
        R"({"event": "slow://progress", "payload": 1})",
        R"({"ok": 1})",
        R"({"err": "invalid IPC call: expected ident at line 1 column 2"})",
        R"({"ok": 2})",
    };
    EXPECT_EQ(lines_of(out.str()), expected);
}

}  // namespace
}  // namespace zv::platform
