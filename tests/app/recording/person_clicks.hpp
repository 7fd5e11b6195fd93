#pragma once
// Clicks made as a person makes them on a desktop of real programs, recorded by the headless host:
// the pointer comes to rest on the control a moment before the button goes down, and the button is
// held a moment.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "host_session.hpp"
#include "support/real_desktop/real_desktop.hpp"

namespace zv::app::test {

// A person's pause on the control before the click, and how long the button is held.
inline constexpr auto kPersonsRest = std::chrono::milliseconds(300);
inline constexpr auto kPersonsHold = std::chrono::milliseconds(80);

// Clicks at (x, y) and waits for the step numbered `count`; false when it does not come. A click
// that closes its window (a menu item closes its menu as the button is let go) is let go only once
// its step is recorded, as a slow machine may not have read the item by then.
inline bool click_as_a_person(zv::test::RealDesktop& desktop, HostSession& host, std::int32_t x, std::int32_t y,
                              std::size_t count, bool closes_its_window = false) {
    desktop.move_pointer(x, y);
    std::this_thread::sleep_for(kPersonsRest);
    desktop.press(x, y);
    if (closes_its_window) {
        if (!host.wait_for_events(count)) return false;
    } else {
        std::this_thread::sleep_for(kPersonsHold);
    }
    desktop.release();
    return host.wait_for_events(count);
}

}  // namespace zv::app::test
