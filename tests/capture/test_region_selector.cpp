#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "capture/preview_border.hpp"
#include "capture/region_selector.hpp"
#include "capture/screen_capture_texts.hpp"
#include "support/fake_capture_devices.hpp"
#include "support/fake_screen.hpp"

namespace zv::capture {
namespace {

using platform::OverlayInput;
using Kind = platform::OverlayInputKind;

OverlayInput down(std::int32_t x, std::int32_t y) { return {Kind::LeftDown, x, y}; }
OverlayInput move(std::int32_t x, std::int32_t y) { return {Kind::PointerMove, x, y}; }
OverlayInput up(std::int32_t x, std::int32_t y) { return {Kind::LeftUp, x, y}; }
const OverlayInput kRight{Kind::RightDown, 0, 0};
const OverlayInput kEscape{Kind::Escape, 0, 0};

struct DragCase {
    const char* name;
    std::int32_t origin_x;
    std::vector<OverlayInput> inputs;
    bool closed;
    std::optional<model::Rect> result;
};

TEST(RegionDragTest, InputsToRectangles) {
    const std::vector<DragCase> cases = {
        {"too narrow", 0, {down(100, 100), move(115, 300), up(115, 300)}, true, std::nullopt},
        {"smallest", 0, {down(100, 100), up(116, 116)}, true, model::Rect{100, 100, 16, 16}},
        {"reverse", 0, {down(300, 250), move(100, 100), up(100, 100)}, true, model::Rect{100, 100, 200, 150}},
        {"monitor on the left", -1920, {down(100, 40), up(300, 240)}, true, model::Rect{-1820, 40, 200, 200}},
        {"release without press", 0, {up(300, 300)}, true, std::nullopt},
        {"escape mid-drag", 0, {down(0, 0), move(200, 200), kEscape}, true, std::nullopt},
        {"right button mid-drag", 0, {down(0, 0), move(200, 200), kRight}, true, std::nullopt},
        {"escape before any press", 0, {kEscape}, true, std::nullopt},
        {"still dragging", 0, {down(0, 0), move(200, 200)}, false, std::nullopt},
        {"moves without a press", 0, {move(10, 10), move(300, 300)}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        RegionDrag drag(c.origin_x, 0);
        platform::OverlayView last;
        for (const auto& input : c.inputs) last = drag.on_input(input);
        EXPECT_EQ(last.closed, c.closed) << c.name;
        EXPECT_EQ(drag.result(), c.result) << c.name;
    }
}

TEST(RegionDragTest, HighlightOnlyOnceBothSidesReachSixteen) {
    RegionDrag drag(0, 0);
    drag.on_input(down(50, 60));
    EXPECT_EQ(drag.on_input(move(65, 200)).highlight, std::nullopt);
    EXPECT_EQ(drag.on_input(move(66, 76)).highlight, (platform::ScreenArea{50, 60, 66, 76}));
    EXPECT_EQ(drag.on_input(move(10, 20)).highlight, (platform::ScreenArea{10, 20, 50, 60}));
}

TEST(RegionDragTest, DimmingHalvesColoursAndKeepsTheFourthByte) {
    const platform::ScreenPixels pixels{2, 1, {200, 101, 7, 55, 255, 1, 0, 9}};
    EXPECT_EQ(dim_pixels(pixels).bgrx, (std::vector<std::uint8_t>{100, 50, 3, 55, 127, 0, 0, 9}));
}

class RegionSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.monitor_list = {platform::MonitorArea{{0, 0, 640, 480}, true},
                               platform::MonitorArea{{-640, 100, 0, 580}, false}};
    }
    RegionSelection select() { return run_region_selector(screen, border, overlay); }

    test::FakeScreen screen;
    test::FakePreviewBorder border;
    test::FakeRegionOverlay overlay;
};

TEST_F(RegionSelectorTest, FreezesTheVirtualScreenAndReturnsTheDragInDesktopPixels) {
    overlay.while_open = [&] {
        EXPECT_EQ(border.calls, std::vector<std::optional<platform::WindowRect>>{std::nullopt});
    };
    overlay.script = {down(100, 300), move(200, 400), up(300, 450)};
    const auto selection = select();
    ASSERT_TRUE(selection) << selection.error();
    EXPECT_EQ(*selection, (model::Rect{-540, 300, 200, 150}));
    EXPECT_EQ(overlay.area_seen, (platform::ScreenArea{-640, 0, 640, 580}));
    EXPECT_EQ(screen.copies, (std::vector<test::FakeScreen::Copy>{{-640, 0, 1280, 580}}));
    // The fake screen's pixel at desktop (0, 1) is B 0, G 1, R 0x80; dimmed: 0, 0, 0x40.
    const std::size_t at = (std::size_t{1} * 1280 + 640) * 4;
    EXPECT_EQ(overlay.dimmed_seen.bgrx[at + 1], 0);
    EXPECT_EQ(overlay.dimmed_seen.bgrx[at + 2], 0x40);
}

TEST_F(RegionSelectorTest, FailuresAreTheUsersMessages) {
    screen.copy_error = platform::ScreenCopyError::NoScreen;
    EXPECT_EQ(select().error(), texts::kScreenUnavailable);
    screen.copy_error.reset();
    overlay.failure = "no window";
    EXPECT_EQ(select().error(), std::string(texts::kSelectorWindowFailed) + "no window");
}

TEST(PreviewBorderAreaTest, RoundsAndKeepsSixteenPixels) {
    struct Case {
        model::Rect rect;
        platform::WindowRect area;
    };
    const Case cases[] = {
        {{10.5, -0.5, 100.4, 50.6}, {11, -1, 100, 51}},
        {{-1920, 0, 5, 0}, {-1920, 0, 16, 16}},
        {{std::nan(""), 1e12, -3, 1e12}, {0, 2147483647, 16, 2147483647}},
    };
    for (const auto& c : cases) EXPECT_EQ(preview_border_area(c.rect), c.area);
}

}  // namespace
}  // namespace zv::capture
