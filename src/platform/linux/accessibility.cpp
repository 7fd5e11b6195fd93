#include "platform/linux/accessibility.hpp"

#include <atspi/atspi-constants.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/element_cache.hpp"
#include "platform/linux/element_reading.hpp"
#include "platform/linux/read_ahead.hpp"

namespace zv::platform {
namespace {

using atspi::Connection;
using atspi::ObjectRef;
using atspi::Placement;
using atspi::Variant;

// How far around the pointer the elements are read ahead of a click: a hand that moves a little
// before it clicks still finds them read.
constexpr std::int32_t kReadAheadReach = 16;

// What is known of an application on the bus: its process and how it places its elements. Bus
// names are never reused while a bus runs, so this holds for as long as the connection does.
struct AppFacts {
    std::uint32_t process_id = 0;
    // Its elements' positions are relative to their window rather than to the screen; asked only of
    // the applications whose windows are looked into.
    std::optional<bool> window_coordinates;
};

struct KnownApps {
    std::mutex lock;
    GDBusConnection* connection = nullptr;  // the connection the facts were learnt on
    std::map<std::string, AppFacts> apps;
};

// Never destroyed, as the other facts kept below: a reading ahead may end on its own thread after
// the process began to exit.
KnownApps& known_apps() {
    static auto* known = new KnownApps;
    return *known;
}

// GTK 4 has no screen positions on X11: it reports positions within the window, whatever
// coordinate type is asked for (newer versions answer screen requests with zeros).
bool reports_window_coordinates(GDBusConnection* bus, const ObjectRef& app) {
    const auto toolkit = atspi::string_property(bus, app, atspi::kApplication, "ToolkitName");
    const auto version = atspi::string_property(bus, app, atspi::kApplication, "Version");
    if (!toolkit || !version || g_ascii_strcasecmp(toolkit->c_str(), "GTK") != 0) {
        return false;
    }
    return std::atoi(version->c_str()) >= 4;
}

// What is known of the application, with its way of placing elements when `with_placement` asks for
// it; each fact is asked once.
AppFacts app_facts(GDBusConnection* bus, const ObjectRef& app, bool with_placement) {
    KnownApps& known = known_apps();
    AppFacts facts;
    {
        const std::lock_guard guard(known.lock);
        if (known.connection != bus) {
            known.apps.clear();
            known.connection = bus;
        }
        if (const auto found = known.apps.find(app.name); found != known.apps.end()) {
            facts = found->second;
        }
    }
    if (facts.process_id == 0) {
        const Variant pid =
            atspi::call(bus, ObjectRef{"org.freedesktop.DBus", "/org/freedesktop/DBus"}, "org.freedesktop.DBus",
                        "GetConnectionUnixProcessID", g_variant_new("(s)", app.name.c_str()), "(u)");
        if (pid == nullptr) {
            return facts;  // not kept: the next lookup asks again
        }
        g_variant_get(pid.get(), "(u)", &facts.process_id);
    }
    if (with_placement && !facts.window_coordinates) {
        facts.window_coordinates = reports_window_coordinates(bus, app);
    }
    const std::lock_guard guard(known.lock);
    if (known.connection == bus) known.apps[app.name] = facts;
    return facts;
}

// An X window to be found among the accessible windows, and whether it is a popup.
struct ShownWindow {
    DesktopWindow window;
    bool popup = false;
    bool operator==(const ShownWindow&) const = default;
};

// A window of the application as its toolkit reports it, with the area of the screen it was
// matched to: the X window or the window manager's frame around it.
struct AccessibleWindow {
    ObjectRef object;
    ScreenExtents extents;
    WindowRect area;
};

// The X window may be larger than what the toolkit calls its window by a frame of its own drawing
// (client-side shadows and resize borders): at most this wide on each side.
constexpr std::int32_t kMaxDrawnFrame = 100;

// The toolkit's frame inside the area, taken to be as wide on both sides; none when the sizes do not
// fit one another. A popup (a menu, a list dropped down) has none: it fits only exactly, or a large
// menu would be taken for a small window of its program that it covers.
std::optional<std::pair<std::int32_t, std::int32_t>> drawn_frame(const WindowRect& area, const ScreenExtents& reported,
                                                                 bool popup = false) {
    const std::int64_t extra_w = std::int64_t{area.width} - reported.width;
    const std::int64_t extra_h = std::int64_t{area.height} - reported.height;
    const std::int64_t most = popup ? 0 : 2 * kMaxDrawnFrame;
    if (extra_w < 0 || extra_h < 0 || extra_w > most || extra_h > most) {
        return std::nullopt;
    }
    return std::pair(static_cast<std::int32_t>(extra_w / 2), static_cast<std::int32_t>(extra_h / 2));
}

// How far the reported window lies from the area: 0 for a perfect match; none when it cannot be
// that area. Positions in window coordinates tell nothing, so then the size alone decides.
std::optional<std::int64_t> mismatch(const WindowRect& area, const ScreenExtents& reported, bool window_coordinates,
                                     bool popup) {
    const auto frame = drawn_frame(area, reported, popup);
    if (!frame) {
        return std::nullopt;
    }
    std::int64_t distance = 2 * (std::int64_t{frame->first} + frame->second);
    if (!window_coordinates) {
        distance += std::abs(std::int64_t{reported.x} - (area.x + frame->first)) +
                    std::abs(std::int64_t{reported.y} - (area.y + frame->second));
        if (distance > 4 * kMaxDrawnFrame) {
            return std::nullopt;
        }
    }
    return distance;
}

// The area of the screen that the reported window is, with how far it lies from it: the X window
// (toolkits that draw their own frame report it or less) or the window manager's frame around it
// (GTK 3 reports a window with the frame's place and size).
std::optional<std::pair<WindowRect, std::int64_t>> fitting_area(const ShownWindow& x_window,
                                                                const ScreenExtents& reported,
                                                                bool window_coordinates) {
    std::optional<std::pair<WindowRect, std::int64_t>> best;
    for (const auto& area : {x_window.window.rect, x_window.window.frame}) {
        const auto off = area ? mismatch(*area, reported, window_coordinates, x_window.popup) : std::nullopt;
        if (off && (!best || *off < best->second)) {
            best.emplace(*area, *off);
        }
    }
    return best;
}

// How the application places its elements, not yet moved to the screen: on the screen, where
// "showing" tells a shown element, or within the window (GTK 4), where "visible" does.
Placement placement_kind(const AppFacts& facts) {
    if (!facts.window_coordinates.value_or(false)) return Placement{ATSPI_COORD_TYPE_SCREEN, 0, 0, ATSPI_STATE_SHOWING};
    return Placement{ATSPI_COORD_TYPE_WINDOW, 0, 0, ATSPI_STATE_VISIBLE};
}

// The accessible window of `app` that is the X window: a shown one whose place and size fit it
// best, the one named like the X window's title first among equals. GTK 4 marks a shown dialog
// visible, not showing.
std::optional<AccessibleWindow> matching_window(GDBusConnection* bus, const ObjectRef& app, const AppFacts& facts,
                                                const ShownWindow& x_window) {
    const bool window_coordinates = facts.window_coordinates.value_or(false);
    const Placement kind = placement_kind(facts);
    std::vector<ObjectRef> windows = atspi::children(bus, app);
    std::vector<atspi::Request> requests;
    for (const ObjectRef& window : windows) {
        requests.push_back(atspi::extents_request(window, static_cast<AtspiCoordType>(kind.coordinates)));
        requests.push_back(atspi::state_request(window));
    }
    const std::vector<Variant> replies = atspi::call_all(bus, requests);
    std::vector<AccessibleWindow> closest;
    std::int64_t closest_mismatch = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto extents = atspi::extents_in(replies[2 * i]);
        const auto fit = extents ? fitting_area(x_window, *extents, window_coordinates) : std::nullopt;
        if (!fit || (!closest.empty() && fit->second > closest_mismatch) ||
            !atspi::has_state(replies[2 * i + 1], kind.shown_state)) {
            continue;
        }
        if (closest.empty() || fit->second < closest_mismatch) {
            closest.clear();
            closest_mismatch = fit->second;
        }
        closest.push_back(AccessibleWindow{std::move(windows[i]), *extents, fit->first});
    }
    // Names are asked only to break a tie: each question costs a round trip to the application.
    if (closest.size() > 1) {
        for (AccessibleWindow& window : closest) {
            if (atspi::string_property(bus, window.object, atspi::kAccessible, "Name") == x_window.window.title) {
                return std::move(window);
            }
        }
    }
    if (closest.empty()) {
        return std::nullopt;
    }
    return std::move(closest.front());
}

Placement placement_of(const AccessibleWindow& window, const AppFacts& facts) {
    Placement placement = placement_kind(facts);
    if (!facts.window_coordinates.value_or(false)) return placement;
    const auto frame = drawn_frame(window.area, window.extents).value_or(std::pair(0, 0));
    placement.dx = window.area.x + frame.first - window.extents.x;
    placement.dy = window.area.y + frame.second - window.extents.y;
    return placement;
}

// An accessible window with where it lies on the screen and how its elements are placed.
struct PlacedWindow {
    ObjectRef object;
    ScreenExtents on_screen;
    Placement placement;
};

std::optional<ScreenExtents> extents_of(const DesktopWindow& window) {
    if (!window.rect) return std::nullopt;
    return ScreenExtents{window.rect->x, window.rect->y, static_cast<std::int32_t>(window.rect->width),
                         static_cast<std::int32_t>(window.rect->height)};
}

// The popover that a popup of `app` shows, where the toolkit keeps popovers under the controls they
// belong to and gives them no window of their own (GTK 4).
std::optional<PlacedWindow> popover_shown_in(GDBusConnection* bus, const ObjectRef& app, const ShownWindow& popup) {
    const auto on_screen = extents_of(popup.window);
    if (!on_screen) return std::nullopt;
    for (const ObjectRef& window : atspi::children(bus, app)) {
        if (auto popover = atspi::find_popover(bus, window, *on_screen)) {
            return PlacedWindow{std::move(popover->object), *on_screen, popover->placement};
        }
    }
    return std::nullopt;
}

// The accessible window that the X window shows; none when its application is not on the bus.
std::optional<PlacedWindow> find_accessible_window(GDBusConnection* bus, const ShownWindow& x_window) {
    if (!x_window.window.rect || x_window.window.process_id == 0) {
        return std::nullopt;
    }
    for (const ObjectRef& app : atspi::children(bus, ObjectRef{atspi::kRegistryName, atspi::kRootPath})) {
        if (app_facts(bus, app, false).process_id != x_window.window.process_id) {
            continue;
        }
        const AppFacts facts = app_facts(bus, app, true);
        auto window = matching_window(bus, app, facts, x_window);
        if (!window) {
            if (!x_window.popup || !facts.window_coordinates.value_or(false)) continue;
            if (auto popover = popover_shown_in(bus, app, x_window)) return popover;
            continue;
        }
        const Placement placement = placement_of(*window, facts);
        const ScreenExtents on_screen{window->extents.x + placement.dx, window->extents.y + placement.dy,
                                      window->extents.width, window->extents.height};
        return PlacedWindow{std::move(window->object), on_screen, placement};
    }
    return std::nullopt;
}

// The accessible windows of the X windows looked into lately: finding one costs several round trips
// to its application. One holds while its X window keeps its place, size and title.
class KnownWindows {
public:
    std::optional<PlacedWindow> find(GDBusConnection* bus, const ShownWindow& x_window) {
        {
            const std::lock_guard guard(lock_);
            const auto known = std::ranges::find(windows_, x_window, &Known::x_window);
            if (known != windows_.end()) return known->window;
        }
        auto window = find_accessible_window(bus, x_window);
        if (window) {
            const std::lock_guard guard(lock_);
            if (windows_.size() == kKept) windows_.erase(windows_.begin());
            windows_.push_back(Known{x_window, *window});
        }
        return window;
    }
    void forget(const ShownWindow& x_window) {
        const std::lock_guard guard(lock_);
        std::erase_if(windows_, [&](const Known& known) { return known.x_window == x_window; });
    }

private:
    static constexpr std::size_t kKept = 16;
    struct Known {
        ShownWindow x_window;
        PlacedWindow window;
    };
    std::mutex lock_;
    std::vector<Known> windows_;
};

KnownWindows& known_windows() {
    static auto* known = new KnownWindows;
    return *known;
}

// What a reading of a window found: nothing (no accessible window), the point outside what the
// application calls its window (a window manager's title bar, a drawn shadow), or its elements.
struct WindowReading {
    bool found = false;
    std::optional<ElementTree> elements;
};

// The elements within `area` of the accessible window of the X window. A window found earlier whose
// elements cannot be read any more (the application made it anew) is looked for again.
WindowReading read_window(GDBusConnection* bus, const ShownWindow& x_window, const ScreenExtents& area, std::int32_t x,
                          std::int32_t y) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto window = known_windows().find(bus, x_window);
        if (!window) {
            return {};
        }
        if (!holds(window->on_screen, x, y)) {
            return {true, std::nullopt};
        }
        ElementTree tree = atspi::read_elements(bus, window->object, window->on_screen, window->placement, area, x, y);
        if (tree.elements.front().children_read) {
            return {true, std::move(tree)};
        }
        known_windows().forget(x_window);
    }
    return {};
}

// The elements within `area` of the window that a click at (x, y) goes to. A popup menu that is not
// an accessible window of its own shows items kept under a menu of the window it belongs to. None
// when the application is not on the bus, or the point lies outside what the application calls its
// window (a window manager's title bar, a drawn shadow).
std::optional<ElementTree> read_target(GDBusConnection* bus, const ClickTarget& target, std::int32_t x, std::int32_t y,
                                       const ScreenExtents& area) {
    if (auto window = read_window(bus, ShownWindow{target.window, target.owner.has_value()}, area, x, y);
        window.found) {
        return std::move(window.elements);
    }
    const auto popup = extents_of(target.window);
    if (!target.owner || !popup) {
        return std::nullopt;
    }
    const auto owner = known_windows().find(bus, ShownWindow{*target.owner, false});
    if (!owner) {
        return std::nullopt;
    }
    auto items = atspi::read_menu_items(bus, owner->object, *popup);
    if (items.elements.empty()) {
        return std::nullopt;
    }
    return items;
}

// What is read ahead of a click at (x, y) in `target`: the elements around the point, or all of a
// popup (a menu), where the hand goes from item to item, each of which closes the popup.
ScreenExtents read_ahead_area(const ClickTarget& target, std::int32_t x, std::int32_t y) {
    if (const auto popup = extents_of(target.window); popup && target.owner) return *popup;
    return ScreenExtents{x - kReadAheadReach, y - kReadAheadReach, 2 * kReadAheadReach + 1, 2 * kReadAheadReach + 1};
}

// The window at the point and, where it is a popup, the window it belongs to.
std::optional<ClickTarget> click_target(const X11DesktopWindows& windows, std::int32_t x, std::int32_t y) {
    auto window = windows.window_at(x, y);
    if (!window) {
        return std::nullopt;
    }
    ClickTarget target{std::move(*window), std::nullopt};
    if (auto owner = windows.application_window_at(x, y); owner && owner->id != target.window.id) {
        target.owner = std::move(owner);
    }
    return target;
}

// The focused element inside `window`, found by its application in one request.
std::optional<ObjectRef> focused_in(GDBusConnection* bus, const ObjectRef& window) {
    const auto found = atspi::objects_in(atspi::matches(bus, window, {ATSPI_STATE_FOCUSED}, {}, 1));
    if (found.empty()) {
        return std::nullopt;
    }
    return found.front();
}

// The first window of any application on the bus that is active.
std::optional<ObjectRef> active_window(GDBusConnection* bus) {
    for (const ObjectRef& app : atspi::children(bus, ObjectRef{atspi::kRegistryName, atspi::kRootPath})) {
        for (ObjectRef& window : atspi::children(bus, app)) {
            if (atspi::has_state(atspi::call_all(bus, {atspi::state_request(window)}).front(), ATSPI_STATE_ACTIVE)) {
                return std::move(window);
            }
        }
    }
    return std::nullopt;
}

}  // namespace

struct LinuxAccessibility::Readings {
    std::mutex lock;
    std::shared_ptr<ElementCache> cache;  // none between recordings
    std::chrono::milliseconds lookup_budget{0};

    std::pair<std::shared_ptr<ElementCache>, std::chrono::milliseconds> current() {
        const std::lock_guard guard(lock);
        return {cache, lookup_budget};
    }
};

namespace {

// A recording's readings ahead: they end, and what they hold is let go, when the recording lets
// this go; a reading under way then ends on its own thread.
class RecordingReadings {
public:
    RecordingReadings(std::shared_ptr<LinuxAccessibility::Readings> current, std::shared_ptr<ElementCache> cache,
                      std::function<bool(std::int32_t, std::int32_t)> read)
        : current_(std::move(current)), cache_(std::move(cache)), read_ahead_(cache_, std::move(read)) {}
    ~RecordingReadings() {
        {
            const std::lock_guard guard(current_->lock);
            if (current_->cache == cache_) current_->cache.reset();
        }
        cache_->end();
    }
    RecordingReadings(const RecordingReadings&) = delete;
    RecordingReadings& operator=(const RecordingReadings&) = delete;

private:
    std::shared_ptr<LinuxAccessibility::Readings> current_;
    std::shared_ptr<ElementCache> cache_;
    ReadAhead read_ahead_;
};

}  // namespace

LinuxAccessibility::LinuxAccessibility() : readings_(std::make_shared<Readings>()) {}

std::optional<AccessibleElement> LinuxAccessibility::element_at(std::int32_t x, std::int32_t y) const {
    const auto asked = std::chrono::steady_clock::now();
    const auto target = click_target(windows_, x, y);
    if (!target) {
        return std::nullopt;
    }
    if (const auto [cache, lookup_budget] = readings_->current(); cache != nullptr) {
        auto kept = cache->answer(*target, x, y, asked, asked + lookup_budget);
        if (kept.control || kept.late) return std::move(kept.control);
    }
    const Connection bus = atspi::accessibility_bus();
    if (bus == nullptr) {
        return std::nullopt;
    }
    const auto tree = read_target(bus.get(), *target, x, y, ScreenExtents{x, y, 1, 1});
    const auto found = tree ? control_at(*tree, x, y) : std::nullopt;
    // Where the reading stopped above the element at the point (a dialog that the click closed went
    // away meanwhile), what it reached is a container of the control clicked, not that control.
    if (!found || !found->complete) {
        return std::nullopt;
    }
    return describe_control(*tree, *found);
}

std::optional<AccessibleElement> LinuxAccessibility::focused_element() const {
    const Connection bus = atspi::accessibility_bus();
    if (bus == nullptr) {
        return std::nullopt;
    }
    // Only the active window's widgets can hold the keyboard focus.
    const auto window = active_window(bus.get());
    const auto focused = window ? focused_in(bus.get(), *window) : std::nullopt;
    if (!focused) {
        return std::nullopt;
    }
    return atspi::read_element(bus.get(), *focused);
}

std::shared_ptr<void> LinuxAccessibility::prepare(std::chrono::milliseconds lookup_budget) const {
    auto cache = std::make_shared<ElementCache>();
    auto readings = std::make_shared<RecordingReadings>(
        readings_, cache, [cache, windows = std::make_shared<X11DesktopWindows>()](std::int32_t x, std::int32_t y) {
            const auto target = click_target(*windows, x, y);
            if (!target || cache->covers(*target, x, y)) {
                return true;
            }
            const std::uint64_t ticket = cache->begin(*target);
            const Connection bus = atspi::accessibility_bus();
            auto tree = bus ? read_target(bus.get(), *target, x, y, read_ahead_area(*target, x, y)) : std::nullopt;
            const bool read = tree.has_value();
            cache->finish(ticket, std::move(tree));
            // A busy application may not have answered every question: then it is asked again.
            return !read || cache->covers(*target, x, y);
        });
    const std::lock_guard guard(readings_->lock);
    readings_->cache = std::move(cache);
    readings_->lookup_budget = lookup_budget;
    return readings;
}

}  // namespace zv::platform
