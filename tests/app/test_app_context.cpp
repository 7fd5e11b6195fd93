/*
 * Builds the application context from the test page's table and checks it from two sides. One test
 * pins the fixed values the window and page start with, and compares the icon bytes with the
 * source file under ZV_SOURCE_DIR. The other passes the same kind of context to
 * builtin_command_allowed, which decides from the command name and the calling window together.
 */
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "app/app_context.hpp"
#include "app/test_front_end.hpp"

namespace zv::app {
namespace {

TEST(AppContext, DescribesTheApplicationItsWindowAndItsPage) {
    const auto context = build_app_context(test::test_front_end());
    EXPECT_EQ(context.product_name, "Zentrovale");
    EXPECT_EQ(context.version, "0.1.0");
    EXPECT_EQ(context.identifier, "local.zentrovale.app");
    EXPECT_EQ(context.description, "Windows 11 向け完全オフライン型ステップ記録・手順書作成アプリ");
    ASSERT_EQ(context.windows.size(), 1u);
    const auto& window = context.windows[0];
    EXPECT_EQ(window.label, "main");
    EXPECT_EQ(window.title, "Zentrovale");
    EXPECT_EQ(std::tie(window.width, window.height, window.min_width, window.min_height),
              std::tuple(1180u, 740u, 720u, 520u));
    EXPECT_EQ(context.content_security_policy,
              "default-src 'self'; connect-src 'self' ipc: http://ipc.localhost https://ipc.localhost; "
              "img-src 'self' asset: http://asset.localhost https://asset.localhost data: blob:; "
              "style-src 'self' 'unsafe-inline'; font-src 'self' data:");
    // Compares addresses, not contents: the context has to refer to the very table it was given,
    // so a copy with equal entries would fail here.
    EXPECT_EQ(context.assets.files.data(), test::test_front_end().files.data());

    std::ifstream icon(std::filesystem::path(ZV_SOURCE_DIR) / "src/app/icon/zentrovale.png", std::ios::binary);
    EXPECT_EQ(context.icon_png, std::vector<std::uint8_t>(std::istreambuf_iterator<char>(icon), {}));
}

TEST(AppContext, OnlyEventListeningIsAllowedAndOnlyFromTheMainWindow) {
    const auto context = build_app_context(test::test_front_end());
    // Each refused case differs from an allowed one in the window or the command, so a check that
    // looked at only one of the two would fail.
    const struct {
        std::string_view command;
        std::string_view window;
        bool allowed;
    } cases[] = {
        {"event:listen", "main", true},
        {"event:unlisten", "main", true},
        {"event:listen", "other", false},
        {"event:emit", "main", false},
        {"window:close", "main", false},
        {"get_app_init_state", "main", false},  // the program's own commands are not built-in ones
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::builtin_command_allowed(context, c.command, c.window), c.allowed)
            << c.command << " from " << c.window;
}

}  // namespace
}  // namespace zv::app
