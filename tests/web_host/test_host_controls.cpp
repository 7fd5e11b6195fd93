#include <gtest/gtest.h>

#include "json/text_in.hpp"
#include "web_host/host_controls.hpp"

namespace zv::webhost {
namespace {

class HostControlsTest : public ::testing::Test {
protected:
    HostControlsTest() { desktop.monitor_list = {platform::MonitorArea{{0, 0, 800, 600}, true}}; }

    platform::Answer control(std::string_view name, std::string_view arguments) {
        return controls(name, json::parse_value(arguments).value());
    }
    // B, G, R of the stand-in screen's pixel at (x, y).
    std::array<std::uint8_t, 3> pixel(std::int32_t x, std::int32_t y) {
        const auto copied = screen.copy_area(x, y, 1, 1).value();
        return {copied.bgrx[0], copied.bgrx[1], copied.bgrx[2]};
    }

    test::FakeScreen desktop;
    test::FakeInputSource input;
    ScriptedOcr ocr;
    SettableClock clock;
    platform::MemoryClipboard clipboard;
    ScriptedPrograms programs;
    StandInScreen screen{desktop};
    // Last, because it is built from the members above.
    HostControls controls{input, ocr, clock, clipboard, programs, screen};
};

TEST_F(HostControlsTest, ScreenSetsTheRedOfEveryPixelAndTheWheelScrollsTheContent) {
    EXPECT_EQ(pixel(50, 70), (std::array<std::uint8_t, 3>{50, 70, 0x80}));
    EXPECT_TRUE(control("screen", R"({"red": 64})").ok);
    EXPECT_EQ(pixel(50, 70), (std::array<std::uint8_t, 3>{50, 70, 64}));

    screen.scroll_down(1);
    // One notch moves the content up by 100 rows, so row 70 of the screen now shows row 170 of the
    // desktop, as the green value tells.
    EXPECT_EQ(pixel(50, 70), (std::array<std::uint8_t, 3>{50, 70 + StandInScreen::kRowsPerNotch, 64}));
    const auto whole = screen.copy_area(0, 0, 800, 600).value();
    EXPECT_EQ(whole.bgrx.size(), 800u * 600 * 4);
}

TEST_F(HostControlsTest, ScreenRefusesARedOutsideOneByte) {
    // In turn: no red at all, one above 255, one below 0, and a value that is not a number.
    for (const auto* arguments : {R"({})", R"({"red": 256})", R"({"red": -1})", R"({"red": "red"})"}) {
        EXPECT_EQ(control("screen", arguments), platform::Answer::failure("invalid test control arguments: screen"))
            << arguments;
    }
    // None of the refused calls changed the red.
    EXPECT_EQ(pixel(0, 0)[2], StandInScreen::kDesktopRed);
}

}  // namespace
}  // namespace zv::webhost
