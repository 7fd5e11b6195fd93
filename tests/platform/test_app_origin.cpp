/*
 * Checks which window and page address together may send commands: both the window name and the
 * page's origin have to match.
 */
#include <gtest/gtest.h>

#include "platform/linux/app_origin.hpp"

namespace zv::platform {
namespace {

// The origin must be followed by the end of the text, `/`, `?` or `#`. A bare prefix test would
// let in `localhost.example.com` and `localhost:8080`, which start with the same characters.
TEST(AppOrigin, OnlyTheMainWindowShowingTheOwnOriginMayCall) {
    const struct {
        std::string_view window;
        std::string_view page;
        bool accepted;
    } cases[] = {
        {"main", "zv-app://localhost/index.html", true},
        {"main", "zv-app://localhost", true},
        {"main", "zv-app://localhost?x=1", true},
        {"main", "zv-app://localhost#top", true},
        {"other", "zv-app://localhost/index.html", false},
        {"main", "zv-app://localhost.example.com/index.html", false},  // a longer host
        {"main", "zv-app://localhost:8080/index.html", false},         // another port
        {"main", "zv-app://other/index.html", false},
        {"main", "http://localhost/index.html", false},
        {"main", "zentrovale://open?ticket=1", false},                 // the deep-link scheme
        {"main", "about:blank", false},
        {"main", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(accepts_page_command(c.window, c.page), c.accepted) << c.window << " " << c.page;
}

}  // namespace
}  // namespace zv::platform
