#include "capture/display_list.hpp"

#include <gtest/gtest.h>

#include "support/fake_screen.hpp"

namespace zv::capture {
namespace {

using platform::MonitorArea;

TEST(DisplayList, WithoutMonitorsOnePrimaryFallbackDisplay) {
    test::FakeScreen screen;
    EXPECT_EQ(list_displays(screen), (std::vector<model::DisplayInfo>{{"display-1", 0, 0, 1920, 1080, 1.0, true}}));
    screen.monitor_list = {std::nullopt};
    screen.dpi = 120;
    EXPECT_EQ(list_displays(screen), (std::vector<model::DisplayInfo>{{"display-1", 0, 0, 1920, 1080, 1.25, true}}));
}

TEST(DisplayList, UnreadableMonitorsTakeNoNumberAndEveryDisplayHasTheSystemScale) {
    test::FakeScreen screen;
    screen.dpi = 144;
    screen.monitor_list = {std::nullopt, MonitorArea{{-1280, -200, 0, 824}, false}, std::nullopt,
                           MonitorArea{{0, 0, 2560, 1440}, true}, MonitorArea{{2560, 0, 2560, -5}, false}};
    EXPECT_EQ(list_displays(screen), (std::vector<model::DisplayInfo>{
                                         {"display-1", -1280, -200, 1280, 1024, 1.5, false},
                                         {"display-2", 0, 0, 2560, 1440, 1.5, true},
                                         {"display-3", 2560, 0, 1, 1, 1.5, false},  // empty monitor: 1 x 1
                                     }));
}

TEST(DisplayList, DotsPerInchBelowOneOrUnknownIsScaleOne) {
    test::FakeScreen screen;
    for (std::optional<int> dpi : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{-96}}) {
        screen.dpi = dpi;
        EXPECT_EQ(list_displays(screen).front().scale, 1.0);
    }
}

}  // namespace
}  // namespace zv::capture
