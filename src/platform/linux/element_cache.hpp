#pragma once
// The last reading of a window's elements around the pointer, kept for the click that follows: the
// click then needs no question to the application, however busy the machine. A reading holds for
// its window only while that window keeps its place and nothing the application reported about an
// element in it has changed.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/desktop_windows.hpp"
#include "platform/linux/element_tree.hpp"

namespace zv::platform {

// The window that a click at a point goes to, as the X server shows it: the window itself, or a
// popup (a menu) over its owner.
struct ClickTarget {
    DesktopWindow window;
    std::optional<DesktopWindow> owner;  // where `window` is a popup
    bool operator==(const ClickTarget&) const = default;
};

class ElementCache {
public:
    // Announces a reading of `target`'s elements; its ticket for `finish`.
    std::uint64_t begin(const ClickTarget& target);
    // Keeps the reading, unless something changed since its `begin`; none drops the announcement.
    void finish(std::uint64_t ticket, std::optional<ElementTree> tree);

    // What the readings tell of a click at (x, y) in `target`, asked at `asked`: the control it works,
    // from the reading of that very target that covers the point, waited for until `deadline` where
    // one is still under way. A reading that a change dropped after `asked` still answers: it shows
    // the window as it was at the click, which the click itself may change or close (a dialog's
    // button). None where no reading covers it (the application is to be asked), or where that
    // reading was still under way at the deadline (`late`: too late to ask).
    struct Answer {
        std::optional<AccessibleElement> control;
        bool late = false;
    };
    Answer answer(const ClickTarget& target, std::int32_t x, std::int32_t y,
                  std::chrono::steady_clock::time_point asked, std::chrono::steady_clock::time_point deadline);

    // Whether the kept reading answers a click at (x, y) in `target`: a look again after a window
    // changed elsewhere, or a pointer come back, need not read anything.
    bool covers(const ClickTarget& target, std::int32_t x, std::int32_t y);

    // An element of an application changed (its children, place, visibility or name): a reading
    // that holds it is dropped. True when one was.
    bool changed(std::string_view bus_name, std::string_view path);

    // Ends the readings: what was kept is let go, a reading under way is not kept when it ends, and
    // a lookup waiting for one is answered at once.
    void end();

private:
    struct Reading {
        ClickTarget target;
        std::optional<ElementTree> tree;
    };
    // The last reading a change dropped, and when.
    struct Dropped {
        Reading reading;
        std::chrono::steady_clock::time_point at;
    };

    // The control at the point in a reading, where that is of `target` and reaches the point.
    static std::optional<ControlAt> control_in(const std::optional<Reading>& reading, const ClickTarget& target,
                                               std::int32_t x, std::int32_t y);

    std::mutex lock_;
    std::condition_variable done_;
    std::uint64_t generation_ = 0;  // grows with every reading begun and every change
    bool ended_ = false;
    std::optional<Reading> under_way_;
    std::optional<Reading> kept_;
    std::optional<Dropped> dropped_;
};

}  // namespace zv::platform
