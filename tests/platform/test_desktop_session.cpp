/*
 * Checks when screen capture is refused, judged only from two environment variables, and the exact
 * message shown to the user.
 */
#include "platform/linux/desktop_session.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/fake_environment.hpp"

namespace zv::platform {
namespace {

struct SessionCase {
    std::map<std::string, std::string, std::less<>> variables;
    bool refused;
};

// Either sign of Wayland is enough: a non-empty WAYLAND_DISPLAY, even when the session type says
// x11, or the session type "wayland". An empty WAYLAND_DISPLAY counts as not set.
TEST(DesktopSession, OnlyAWaylandSessionRefusesTheScreen) {
    const SessionCase cases[] = {
        {{}, false},
        {{{"XDG_SESSION_TYPE", "x11"}}, false},
        {{{"XDG_SESSION_TYPE", "tty"}}, false},
        {{{"WAYLAND_DISPLAY", ""}, {"XDG_SESSION_TYPE", "x11"}}, false},  // a display hidden from the program
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {{{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_SESSION_TYPE", "x11"}}, true},
        {{{"XDG_SESSION_TYPE", "wayland"}}, true},
        {{{"WAYLAND_DISPLAY", ""}, {"XDG_SESSION_TYPE", "wayland"}}, true},
    };
    for (const auto& c : cases) {
        test::FakeEnvironment environment;
        environment.variables = c.variables;
        const auto refusal = screen_refusal(environment);
        EXPECT_EQ(refusal.has_value(), c.refused) << ::testing::PrintToString(c.variables);
        // The text is compared only when there is a refusal, since an empty optional must not be
        // dereferenced.
        if (refusal) {
            EXPECT_EQ(*refusal,
                      "記録と画面キャプチャには X11 セッションが必要です（Wayland では利用できません）。"
                      "ログイン画面で X11 (Xorg) のセッションを選んでください");
        }
    }
}

}  // namespace
}  // namespace zv::platform
