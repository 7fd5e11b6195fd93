/*
 * Starts the application against a fake platform and a fake shell, then looks at what the shell
 * received: the managed state, the context and the answers to calls. The remaining tests run the
 * context builder on its own thread, once to measure the stack and once to let it fail.
 */
#include <pthread.h>

#include <sstream>

#include <gtest/gtest.h>

#include "app/start.hpp"
#include "app/test_front_end.hpp"
#include "support/fake_platform.hpp"
#include "support/fake_shell.hpp"
#include "support/temp_folder.hpp"

namespace zv::app {
namespace {

class StartTest : public test::TempFolderTest, protected test::FakePlatform {
protected:
    // The temporary folder is set up before dir_ is used, and the environment is filled before
    // start hands the services to run.
    void SetUp() override {
        TempFolderTest::SetUp();
        environment.executable = dir_ / "zentrovale";
        environment.variables["LOCALAPPDATA"] = dir_.string();
    }

    int start(std::vector<std::string> arguments = {}) {
        return run(shell, services(), test::test_front_end(), arguments, errors);
    }

    test::FakeShell shell;
    std::ostringstream errors;
};

TEST_F(StartTest, RegistersTheStateInstallsTheDispatcherAndRunsTheContext) {
    EXPECT_EQ(start({"zentrovale://open?ticket=T-1"}), 0);
    EXPECT_TRUE(errors.str().empty());
    // The state is still registered after run has returned, because the shell belongs to the
    // fixture.
    ASSERT_NE(shell.managed_state().get<commands::AppState>(), nullptr);
    // A second state of the same type is refused: the one registered stays.
    EXPECT_FALSE(shell.managed_state().manage(
        std::make_shared<commands::AppState>(services(), "", false, std::nullopt, std::nullopt)));

    ASSERT_TRUE(shell.ran_with.has_value());
    ASSERT_EQ(shell.ran_with->windows.size(), 1u);
    const auto& window = shell.ran_with->windows[0];
    EXPECT_EQ(window.label, "main");
    EXPECT_EQ(window.title, "Zentrovale");
    EXPECT_EQ(std::tie(window.width, window.height, window.min_width, window.min_height),
              std::tuple(1180u, 740u, 720u, 520u));
    EXPECT_EQ(shell.ran_with->identifier, "local.zentrovale.app");

    // The deep link was pending before the first call.
    const auto link = shell.call("consume_pending_deep_link");
    EXPECT_EQ(shell.answer_to(link), platform::Answer::success(R"({"ticketNumber":"T-1"})"));
}

TEST_F(StartTest, FailedShellEndsWithStatus101AndTheStartText) {
    // Must be set before start, since the shell fails while run is using it.
    shell.run_failure = "no display";
    EXPECT_EQ(start(), 101);
    EXPECT_EQ(errors.str(), "Zentrovale の起動に失敗しました: no display\n");
}

TEST(ContextThread, HasAnEightMebibyteStack) {
    std::size_t stack = 0;
    const auto context = build_context_on_own_thread([&] {
        pthread_attr_t attributes;
        // Asks for the attributes of the calling thread, so this has to happen inside the builder.
        // The size gets out through the captured reference.
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
        return platform::AppContext{};
    });
    EXPECT_TRUE(context.has_value());
    // At least, not exactly, as the system may round a stack size up.
    EXPECT_GE(stack, kContextStackBytes);
}

TEST(ContextThread, AbnormalEndIsReported) {
    // The return type is spelled out because a lambda that only throws would be deduced as void.
    // The exception must become an error value, and its own text does not appear in it.
    const auto context = build_context_on_own_thread([]() -> platform::AppContext { throw std::runtime_error("x"); });
    ASSERT_FALSE(context.has_value());
    EXPECT_EQ(context.error(), "failed to build the application context");
}

}  // namespace
}  // namespace zv::app
