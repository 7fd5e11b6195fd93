#pragma once
// The web test host's screen: the scripted desktop's picture (support/fake_screen.hpp), whose red
// a test control sets and whose content the mouse wheel scrolls, so that a retaken picture or a
// scrolling shot shows something new. Shots are taken on other threads than the controls', so both
// settings are atomic.

#include <atomic>
#include <cstdint>

#include "support/fake_screen.hpp"

namespace zv::webhost {

class StandInScreen final : public platform::ScreenSource {
public:
    static constexpr std::uint8_t kDesktopRed = 0x80;
    static constexpr std::int32_t kRowsPerNotch = 100;

    explicit StandInScreen(const test::FakeScreen& desktop) : desktop_(desktop) {}

    std::optional<int> horizontal_dpi() const override { return desktop_.horizontal_dpi(); }
    std::vector<std::optional<platform::MonitorArea>> monitors() const override { return desktop_.monitors(); }
    std::optional<platform::ScreenArea> window_area(std::uint64_t window_id) const override {
        return desktop_.window_area(window_id);
    }
    Result<platform::ScreenPixels, platform::ScreenCopyError> copy_area(std::int32_t x, std::int32_t y,
                                                                        std::uint32_t width,
                                                                        std::uint32_t height) const override;

    void set_red(std::uint8_t red) { red_ = red; }
    // The content moves up: the rows the wheel scrolled past leave the top of the screen.
    void scroll_down(unsigned notches) { top_ += static_cast<std::int32_t>(notches) * kRowsPerNotch; }

private:
    const test::FakeScreen& desktop_;
    std::atomic<std::uint8_t> red_ = kDesktopRed;
    std::atomic<std::int32_t> top_ = 0;
};

}  // namespace zv::webhost
