#include "platform/linux/accessibility.hpp"

#include <atspi/atspi-constants.h>
#include <gio/gio.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zv::platform {
namespace {

// Long enough for a busy application, short enough that a hung one soon frees the lookup thread.
constexpr int kCallTimeoutMs = 3000;

constexpr const char* kRegistryName = "org.a11y.atspi.Registry";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kNullPath = "/org/a11y/atspi/null";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kCollection = "org.a11y.atspi.Collection";
constexpr const char* kApplication = "org.a11y.atspi.Application";

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Connection = std::unique_ptr<GDBusConnection, GObjectUnref>;

struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

struct Free {
    void operator()(gpointer memory) const { g_free(memory); }
};

// An object on the accessibility bus: the application's bus name and the object's path.
struct ObjectRef {
    std::string name;
    std::string path;
};

// One call; its reply, or nothing when the call fails or the reply is not of `reply_type`.
Variant call(GDBusConnection* bus, const ObjectRef& object, const char* interface, const char* method,
             GVariant* arguments, const char* reply_type) {
    GError* error = nullptr;
    Variant reply(g_dbus_connection_call_sync(bus, object.name.c_str(), object.path.c_str(), interface, method,
                                              arguments, G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                              kCallTimeoutMs, nullptr, &error));
    g_clear_error(&error);
    return reply;
}

// One call of several sent at once.
struct Request {
    const ObjectRef* object;
    const char* interface;
    const char* method;
    GVariant* arguments;
    const char* reply_type;
};

// Where a reply of `call_all` goes.
struct ReplySlot {
    Variant* reply;
    std::size_t* waiting;
};

void take_reply(GObject* bus, GAsyncResult* result, gpointer slot_pointer) {
    const std::unique_ptr<ReplySlot> slot(static_cast<ReplySlot*>(slot_pointer));
    GError* error = nullptr;
    slot->reply->reset(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
    g_clear_error(&error);
    --*slot->waiting;
}

// The calls, all sent before any reply is awaited: they cost the time of one round trip to the
// application rather than one each, which on a busy machine decides whether a lookup ends in time.
// Replies in the order of the calls, a failed call's null. The replies come through a main context
// of this thread's own, so that calls made on other threads at once are not mixed in.
std::vector<Variant> call_all(GDBusConnection* bus, const std::vector<Request>& requests) {
    std::vector<Variant> replies(requests.size());
    std::size_t waiting = requests.size();
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Request& r = requests[i];
        g_dbus_connection_call(bus, r.object->name.c_str(), r.object->path.c_str(), r.interface, r.method, r.arguments,
                               G_VARIANT_TYPE(r.reply_type), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr,
                               take_reply, new ReplySlot{&replies[i], &waiting});
    }
    // Every call ends, with its reply, an error or its time-out.
    while (waiting > 0) {
        g_main_context_iteration(context, TRUE);
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return replies;
}

// The accessibility bus's address: from the environment, or as the session bus's bus service
// tells it (which starts that bus when needed).
std::string accessibility_bus_address() {
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS"); address != nullptr && *address != '\0') {
        return address;
    }
    const std::unique_ptr<gchar, Free> session_address(
        g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (session_address == nullptr) {
        return {};
    }
    // A private connection: closing it must not end a process that shares the session bus.
    const Connection session(g_dbus_connection_new_for_address_sync(
        session_address.get(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr));
    if (session == nullptr) {
        return {};
    }
    GError* error = nullptr;
    const Variant reply(g_dbus_connection_call_sync(session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                    "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
                                                    G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error));
    g_clear_error(&error);
    g_dbus_connection_close_sync(session.get(), nullptr, nullptr);
    if (reply == nullptr) {
        return {};
    }
    const gchar* address = nullptr;
    g_variant_get(reply.get(), "(&s)", &address);
    return address;
}

// What is known of an application on the bus: its process and how it places its elements. Bus
// names are never reused while a bus runs, so this holds for as long as the connection does.
struct AppFacts {
    std::uint32_t process_id = 0;
    // Its elements' positions are relative to their window rather than to the screen; asked only of
    // the applications whose windows are looked into.
    std::optional<bool> window_coordinates;
};

// The process's connection to the accessibility bus, made on first use and again after it closed,
// with what it learnt of the applications on it. GIO connections may be used from any thread at once.
struct BusState {
    std::mutex lock;
    GDBusConnection* connection = nullptr;  // kept for the life of the process
    std::map<std::string, AppFacts> apps;
};

BusState& bus_state() {
    static BusState state;
    return state;
}

Connection accessibility_bus() {
    BusState& state = bus_state();
    const std::lock_guard guard(state.lock);
    if (state.connection != nullptr && g_dbus_connection_is_closed(state.connection)) {
        g_object_unref(state.connection);
        state.connection = nullptr;
        state.apps.clear();
    }
    if (state.connection == nullptr) {
        const std::string address = accessibility_bus_address();
        if (address.empty()) {
            return nullptr;
        }
        state.connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (state.connection == nullptr) {
            return nullptr;
        }
        g_dbus_connection_set_exit_on_close(state.connection, FALSE);
    }
    return Connection(static_cast<GDBusConnection*>(g_object_ref(state.connection)));
}

std::optional<std::string> string_property(GDBusConnection* bus, const ObjectRef& object, const char* interface,
                                           const char* property) {
    const Variant reply =
        call(bus, object, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", interface, property), "(v)");
    if (reply == nullptr) {
        return std::nullopt;
    }
    GVariant* boxed = nullptr;
    g_variant_get(reply.get(), "(v)", &boxed);
    const Variant value(boxed);
    if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING)) {
        return std::nullopt;
    }
    return std::string(g_variant_get_string(value.get(), nullptr));
}

// GTK 4 has no screen positions on X11: it reports positions within the window, whatever
// coordinate type is asked for (newer versions answer screen requests with zeros).
bool reports_window_coordinates(GDBusConnection* bus, const ObjectRef& app) {
    const auto toolkit = string_property(bus, app, kApplication, "ToolkitName");
    const auto version = string_property(bus, app, kApplication, "Version");
    if (!toolkit || !version || g_ascii_strcasecmp(toolkit->c_str(), "GTK") != 0) {
        return false;
    }
    return std::atoi(version->c_str()) >= 4;
}

// What is known of the application, with its way of placing elements when `with_placement` asks for
// it; each fact is asked once.
AppFacts app_facts(GDBusConnection* bus, const ObjectRef& app, bool with_placement) {
    BusState& state = bus_state();
    AppFacts facts;
    {
        const std::lock_guard guard(state.lock);
        if (const auto known = state.apps.find(app.name); known != state.apps.end()) {
            facts = known->second;
        }
    }
    if (facts.process_id == 0) {
        const Variant pid =
            call(bus, ObjectRef{"org.freedesktop.DBus", "/org/freedesktop/DBus"}, "org.freedesktop.DBus",
                 "GetConnectionUnixProcessID", g_variant_new("(s)", app.name.c_str()), "(u)");
        if (pid == nullptr) {
            return facts;  // not kept: the next lookup asks again
        }
        g_variant_get(pid.get(), "(u)", &facts.process_id);
    }
    if (with_placement && !facts.window_coordinates) {
        facts.window_coordinates = reports_window_coordinates(bus, app);
    }
    const std::lock_guard guard(state.lock);
    state.apps[app.name] = facts;
    return facts;
}

std::vector<ObjectRef> children(GDBusConnection* bus, const ObjectRef& object) {
    const Variant reply = call(bus, object, kAccessible, "GetChildren", nullptr, "(a(so))");
    std::vector<ObjectRef> found;
    if (reply == nullptr) {
        return found;
    }
    GVariantIter* items = nullptr;
    g_variant_get(reply.get(), "(a(so))", &items);
    const gchar* name = nullptr;
    const gchar* path = nullptr;
    while (g_variant_iter_loop(items, "(&s&o)", &name, &path)) {
        found.push_back(ObjectRef{name, path});
    }
    g_variant_iter_free(items);
    return found;
}

bool has_state(GDBusConnection* bus, const ObjectRef& object, AtspiStateType state) {
    const Variant reply = call(bus, object, kAccessible, "GetState", nullptr, "(au)");
    if (reply == nullptr) {
        return false;
    }
    // A bit set over 32-bit words: state N is bit N % 32 of word N / 32.
    const Variant words(g_variant_get_child_value(reply.get(), 0));
    gsize count = 0;
    const auto* bits = static_cast<const guint32*>(g_variant_get_fixed_array(words.get(), &count, sizeof(guint32)));
    const auto word = static_cast<gsize>(state) / 32;
    return word < count && (bits[word] >> (static_cast<unsigned>(state) % 32) & 1U) != 0;
}

// Calls `visit` with every top-level window of every application on the bus; stops when it
// returns true.
template <typename Visit>
void for_each_window(GDBusConnection* bus, Visit visit) {
    for (const ObjectRef& app : children(bus, ObjectRef{kRegistryName, kRootPath})) {
        for (ObjectRef& window : children(bus, app)) {
            if (visit(std::move(window))) {
                return;
            }
        }
    }
}

// Where a window's elements lie on the screen: the coordinate type to ask in, and what to add to
// the answers to make them screen positions.
struct Placement {
    AtspiCoordType coordinates = ATSPI_COORD_TYPE_SCREEN;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
};

// A window of the application as its toolkit reports it, with the area of the screen it was
// matched to: the X window or the window manager's frame around it.
struct AccessibleWindow {
    ObjectRef object;
    ScreenExtents extents;
    WindowRect area;
};

std::optional<ScreenExtents> extents_in(const Variant& reply) {
    if (reply == nullptr) {
        return std::nullopt;
    }
    ScreenExtents extents;
    g_variant_get(reply.get(), "((iiii))", &extents.x, &extents.y, &extents.width, &extents.height);
    return extents;
}

std::optional<ScreenExtents> read_extents(GDBusConnection* bus, const ObjectRef& element, AtspiCoordType type) {
    return extents_in(call(bus, element, kComponent, "GetExtents", g_variant_new("(u)", type), "((iiii))"));
}

// The extents of each element, asked all at once.
std::vector<std::optional<ScreenExtents>> read_all_extents(GDBusConnection* bus, const std::vector<ObjectRef>& elements,
                                                           AtspiCoordType type) {
    std::vector<Request> requests;
    for (const ObjectRef& element : elements) {
        requests.push_back({&element, kComponent, "GetExtents", g_variant_new("(u)", type), "((iiii))"});
    }
    std::vector<std::optional<ScreenExtents>> extents;
    for (const Variant& reply : call_all(bus, requests)) {
        extents.push_back(extents_in(reply));
    }
    return extents;
}

// The X window may be larger than what the toolkit calls its window by a frame of its own drawing
// (client-side shadows and resize borders): at most this wide on each side.
constexpr std::int32_t kMaxDrawnFrame = 100;

// The toolkit's frame inside the area, taken to be as wide on both sides; none when the sizes do not
// fit one another.
std::optional<std::pair<std::int32_t, std::int32_t>> drawn_frame(const WindowRect& area,
                                                                 const ScreenExtents& reported) {
    const std::int64_t extra_w = std::int64_t{area.width} - reported.width;
    const std::int64_t extra_h = std::int64_t{area.height} - reported.height;
    if (extra_w < 0 || extra_h < 0 || extra_w > 2 * kMaxDrawnFrame || extra_h > 2 * kMaxDrawnFrame) {
        return std::nullopt;
    }
    return std::pair(static_cast<std::int32_t>(extra_w / 2), static_cast<std::int32_t>(extra_h / 2));
}

// How far the reported window lies from the area: 0 for a perfect match; none when it cannot be
// that area. Positions in window coordinates tell nothing, so then the size alone decides.
std::optional<std::int64_t> mismatch(const WindowRect& area, const ScreenExtents& reported, bool window_coordinates) {
    const auto frame = drawn_frame(area, reported);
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
std::optional<std::pair<WindowRect, std::int64_t>> fitting_area(const DesktopWindow& x_window,
                                                                const ScreenExtents& reported,
                                                                bool window_coordinates) {
    std::optional<std::pair<WindowRect, std::int64_t>> best;
    for (const auto& area : {x_window.rect, x_window.frame}) {
        const auto off = area ? mismatch(*area, reported, window_coordinates) : std::nullopt;
        if (off && (!best || *off < best->second)) {
            best.emplace(*area, *off);
        }
    }
    return best;
}

// The accessible window of `app` that is the X window: a shown one whose place and size fit it
// best, the one named like the X window's title first among equals.
std::optional<AccessibleWindow> matching_window(GDBusConnection* bus, const ObjectRef& app, const AppFacts& facts,
                                                const DesktopWindow& x_window) {
    const bool window_coordinates = facts.window_coordinates.value_or(false);
    const AtspiCoordType type = window_coordinates ? ATSPI_COORD_TYPE_WINDOW : ATSPI_COORD_TYPE_SCREEN;
    std::vector<AccessibleWindow> closest;
    std::int64_t closest_mismatch = 0;
    std::vector<ObjectRef> windows = children(bus, app);
    const auto all_extents = read_all_extents(bus, windows, type);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto& extents = all_extents[i];
        const auto fit = extents ? fitting_area(x_window, *extents, window_coordinates) : std::nullopt;
        if (!fit || (!closest.empty() && fit->second > closest_mismatch) ||
            !has_state(bus, windows[i], ATSPI_STATE_SHOWING)) {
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
            if (string_property(bus, window.object, kAccessible, "Name") == x_window.title) {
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
    if (!facts.window_coordinates.value_or(false)) {
        return {};
    }
    const auto frame = drawn_frame(window.area, window.extents).value_or(std::pair(0, 0));
    return Placement{ATSPI_COORD_TYPE_WINDOW, window.area.x + frame.first - window.extents.x,
                     window.area.y + frame.second - window.extents.y};
}

// Whether a rectangle (an element's extents, a window's) holds the point.
template <typename Area>
bool holds(const Area& area, std::int32_t x, std::int32_t y) {
    return x >= area.x && y >= area.y && std::int64_t{x} < std::int64_t{area.x} + area.width &&
           std::int64_t{y} < std::int64_t{area.y} + area.height;
}

// The accessible window that the X window at the point shows, with its placement; none when its
// application is not on the bus or the point lies outside what the application calls its window
// (a window manager's title bar, a drawn shadow).
std::optional<std::pair<ObjectRef, Placement>> window_at(GDBusConnection* bus, const DesktopWindow& x_window,
                                                         std::int32_t x, std::int32_t y) {
    if (!x_window.rect || !holds(*x_window.rect, x, y) || x_window.process_id == 0) {
        return std::nullopt;
    }
    for (const ObjectRef& app : children(bus, ObjectRef{kRegistryName, kRootPath})) {
        if (app_facts(bus, app, false).process_id != x_window.process_id) {
            continue;
        }
        const AppFacts facts = app_facts(bus, app, true);
        auto window = matching_window(bus, app, facts, x_window);
        if (!window) {
            continue;
        }
        const Placement placement = placement_of(*window, facts);
        const ScreenExtents on_screen{window->extents.x + placement.dx, window->extents.y + placement.dy,
                                      window->extents.width, window->extents.height};
        if (!holds(on_screen, x, y)) {
            return std::nullopt;
        }
        return std::pair(std::move(window->object), placement);
    }
    return std::nullopt;
}

// Deep enough for any real widget tree; stops a provider that reports an element as its own
// descendant.
constexpr int kMaxDepth = 128;

std::optional<ObjectRef> object_reply(const Variant& reply) {
    if (reply == nullptr) {
        return std::nullopt;
    }
    const gchar* name = nullptr;
    const gchar* path = nullptr;
    g_variant_get(reply.get(), "((&s&o))", &name, &path);
    if (std::string_view(path) == kNullPath) {
        return std::nullopt;
    }
    return ObjectRef{name, path};
}

// The child of `element` at the point, as the toolkit's own point lookup tells it.
std::optional<ObjectRef> child_at(GDBusConnection* bus, const ObjectRef& element, std::int32_t x, std::int32_t y,
                                  const Placement& placement) {
    return object_reply(call(bus, element, kComponent, "GetAccessibleAtPoint",
                             g_variant_new("(iiu)", x - placement.dx, y - placement.dy, placement.coordinates),
                             "((so))"));
}

// The same found from the children's rectangles, the last one drawn (the last visible child)
// winning. GTK 4 marks the widgets inside a window visible, not showing.
std::optional<ObjectRef> child_by_extents(GDBusConnection* bus, const ObjectRef& element, std::int32_t x,
                                          std::int32_t y, const Placement& placement) {
    const std::vector<ObjectRef> all = children(bus, element);
    const auto extents = read_all_extents(bus, all, placement.coordinates);
    for (std::size_t i = all.size(); i-- > 0;) {
        if (extents[i] && holds(*extents[i], x - placement.dx, y - placement.dy) &&
            has_state(bus, all[i], ATSPI_STATE_VISIBLE)) {
            return all[i];
        }
    }
    return std::nullopt;
}

// The child of `element` under the point. A window's popovers are among its last children, drawn
// over the others, while GTK 3's point lookup answers with the first child at the point, the one
// beneath them: in a window, the last drawn child at the point wins. GTK 4's point lookup answers
// nothing where the deepest widget at the point is not itself on the bus (the label or indicator of
// a check box), though its parent is: there the children's rectangles decide.
std::optional<ObjectRef> child_under(GDBusConnection* bus, const ObjectRef& element, std::int32_t x, std::int32_t y,
                                     const Placement& placement, bool in_window) {
    if (in_window) {
        if (auto child = child_by_extents(bus, element, x, y, placement)) {
            return child;
        }
        return child_at(bus, element, x, y, placement);
    }
    auto child = child_at(bus, element, x, y, placement);
    if (!child && placement.coordinates == ATSPI_COORD_TYPE_WINDOW) {
        child = child_by_extents(bus, element, x, y, placement);
    }
    return child;
}

std::optional<guint32> role_of(GDBusConnection* bus, const ObjectRef& element) {
    const Variant reply = call(bus, element, kAccessible, "GetRole", nullptr, "(u)");
    if (reply == nullptr) {
        return std::nullopt;
    }
    guint32 role = 0;
    g_variant_get(reply.get(), "(u)", &role);
    return role;
}

std::optional<ObjectRef> parent_of(GDBusConnection* bus, const ObjectRef& element) {
    const Variant reply = call(bus, element, "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", kAccessible, "Parent"), "(v)");
    if (reply == nullptr) {
        return std::nullopt;
    }
    GVariant* boxed = nullptr;
    g_variant_get(reply.get(), "(v)", &boxed);
    const Variant value(boxed);
    if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE("(so)"))) {
        return std::nullopt;
    }
    const gchar* name = nullptr;
    const gchar* path = nullptr;
    g_variant_get(value.get(), "(&s&o)", &name, &path);
    return ObjectRef{name, path};
}

// Controls that a click works as a whole: their labels, icons and indicators are parts of them.
bool is_whole_control(guint32 role) {
    switch (role) {
        case ATSPI_ROLE_PUSH_BUTTON:
        case ATSPI_ROLE_TOGGLE_BUTTON:
        case ATSPI_ROLE_CHECK_BOX:
        case ATSPI_ROLE_RADIO_BUTTON:
        case ATSPI_ROLE_LINK:
        case ATSPI_ROLE_MENU_ITEM:
        case ATSPI_ROLE_CHECK_MENU_ITEM:
        case ATSPI_ROLE_RADIO_MENU_ITEM:
        case ATSPI_ROLE_PAGE_TAB:
        case ATSPI_ROLE_COMBO_BOX:
        case ATSPI_ROLE_LIST_ITEM:
        case ATSPI_ROLE_TREE_ITEM: return true;
        default: return false;
    }
}

// Elements that only show something (text, a picture) or hold others.
bool is_part(guint32 role) {
    switch (role) {
        case ATSPI_ROLE_LABEL:
        case ATSPI_ROLE_STATIC:
        case ATSPI_ROLE_IMAGE:
        case ATSPI_ROLE_ICON:
        case ATSPI_ROLE_FILLER:
        case ATSPI_ROLE_PANEL:
        case ATSPI_ROLE_SECTION:
        case ATSPI_ROLE_UNKNOWN: return true;
        default: return false;
    }
}

// How far above a label or picture the control it belongs to is looked for.
constexpr int kMaxPartDepth = 3;

// An element with its role, where that could be read.
struct RoledElement {
    ObjectRef object;
    std::optional<guint32> role;
};

// The control that `element` is part of, when it is the label, icon or box inside one (a GTK 4
// button's label); otherwise the element itself.
RoledElement whole_control(GDBusConnection* bus, ObjectRef element) {
    const auto role = role_of(bus, element);
    if (!role || !is_part(*role)) {
        return {std::move(element), role};
    }
    std::optional<ObjectRef> ancestor = parent_of(bus, element);
    for (int depth = 0; depth < kMaxPartDepth && ancestor; ++depth) {
        const auto ancestor_role = role_of(bus, *ancestor);
        if (!ancestor_role || !is_part(*ancestor_role)) {
            if (ancestor_role && is_whole_control(*ancestor_role)) {
                return {std::move(*ancestor), ancestor_role};
            }
            return {std::move(element), role};
        }
        ancestor = parent_of(bus, *ancestor);
    }
    return {std::move(element), role};
}

RoledElement deepest_at(GDBusConnection* bus, ObjectRef element, std::int32_t x, std::int32_t y,
                        const Placement& placement) {
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        auto child = child_under(bus, element, x, y, placement, depth == 0);
        if (!child || (child->name == element.name && child->path == element.path)) {
            break;
        }
        element = std::move(*child);
    }
    return whole_control(bus, std::move(element));
}

ControlKind kind_of_role(guint32 role) {
    switch (role) {
        case ATSPI_ROLE_PUSH_BUTTON:
        case ATSPI_ROLE_TOGGLE_BUTTON: return ControlKind::button;
        case ATSPI_ROLE_CHECK_BOX: return ControlKind::check_box;
        case ATSPI_ROLE_COMBO_BOX: return ControlKind::combo_box;
        case ATSPI_ROLE_ENTRY:
        case ATSPI_ROLE_TEXT:
        case ATSPI_ROLE_PASSWORD_TEXT: return ControlKind::edit;
        case ATSPI_ROLE_LINK: return ControlKind::hyperlink;
        case ATSPI_ROLE_LIST_ITEM: return ControlKind::list_item;
        case ATSPI_ROLE_MENU_ITEM: return ControlKind::menu_item;
        case ATSPI_ROLE_PAGE_TAB: return ControlKind::tab_item;
        case ATSPI_ROLE_LABEL: return ControlKind::text;
        case ATSPI_ROLE_DOCUMENT_TEXT: return ControlKind::document;
        default: return ControlKind::other;
    }
}

AccessibleElement describe(GDBusConnection* bus, const RoledElement& element, const Placement& placement = {}) {
    AccessibleElement described;
    described.name = string_property(bus, element.object, kAccessible, "Name");
    described.extents = read_extents(bus, element.object, placement.coordinates);
    if (described.extents) {
        described.extents->x += placement.dx;
        described.extents->y += placement.dy;
    }
    if (element.role) {
        described.kind = kind_of_role(*element.role);
        described.is_password = *element.role == ATSPI_ROLE_PASSWORD_TEXT;
    }
    return described;
}

// The focused element inside `window`, found by its application in one request: a match rule for
// the focused state and nothing else.
std::optional<ObjectRef> focused_in(GDBusConnection* bus, const ObjectRef& window) {
    std::array<gint32, 2> states{};
    states[ATSPI_STATE_FOCUSED / 32] |= static_cast<gint32>(1U << (ATSPI_STATE_FOCUSED % 32));
    GVariantBuilder no_attributes;
    g_variant_builder_init(&no_attributes, G_VARIANT_TYPE("a{ss}"));
    GVariantBuilder no_interfaces;
    g_variant_builder_init(&no_interfaces, G_VARIANT_TYPE("as"));
    GVariant* rule = g_variant_new(
        "(@aiia{ss}i@aii@asib)",
        g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, states.data(), states.size(), sizeof(gint32)),
        ATSPI_Collection_MATCH_ALL, &no_attributes, ATSPI_Collection_MATCH_NONE,
        g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, nullptr, 0, sizeof(gint32)), ATSPI_Collection_MATCH_NONE,
        g_variant_builder_end(&no_interfaces), ATSPI_Collection_MATCH_NONE, FALSE);
    const Variant reply = call(
        bus, window, kCollection, "GetMatches",
        g_variant_new("(@(aiia{ss}iaiiasib)uib)", rule, ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE), "(a(so))");
    if (reply == nullptr) {
        return std::nullopt;
    }
    const Variant matches(g_variant_get_child_value(reply.get(), 0));
    if (g_variant_n_children(matches.get()) == 0) {
        return std::nullopt;
    }
    const gchar* name = nullptr;
    const gchar* path = nullptr;
    g_variant_get_child(matches.get(), 0, "(&s&o)", &name, &path);
    return ObjectRef{name, path};
}

}  // namespace

std::optional<AccessibleElement> LinuxAccessibility::element_at(std::int32_t x, std::int32_t y) const {
    const auto x_window = windows_.window_at(x, y);
    if (!x_window) {
        return std::nullopt;
    }
    const Connection bus = accessibility_bus();
    if (bus == nullptr) {
        return std::nullopt;
    }
    auto window = window_at(bus.get(), *x_window, x, y);
    if (!window) {
        return std::nullopt;
    }
    const auto& [object, placement] = *window;
    return describe(bus.get(), deepest_at(bus.get(), object, x, y, placement), placement);
}

std::optional<AccessibleElement> LinuxAccessibility::focused_element() const {
    const Connection bus = accessibility_bus();
    if (bus == nullptr) {
        return std::nullopt;
    }
    std::optional<ObjectRef> focused;
    // Only the active window's widgets can hold the keyboard focus.
    for_each_window(bus.get(), [&](ObjectRef window) {
        if (has_state(bus.get(), window, ATSPI_STATE_ACTIVE)) {
            focused = focused_in(bus.get(), window);
        }
        return focused.has_value();
    });
    if (!focused) {
        return std::nullopt;
    }
    return describe(bus.get(), RoledElement{*focused, role_of(bus.get(), *focused)});
}

// The thread touches only the process's bus state, never this object, so it may outlive it.
void LinuxAccessibility::prepare() const {
    static std::atomic<bool> preparing{false};
    if (preparing.exchange(true)) {
        return;
    }
    try {
        std::thread([] {
            if (const Connection bus = accessibility_bus(); bus != nullptr) {
                for (const ObjectRef& app : children(bus.get(), ObjectRef{kRegistryName, kRootPath})) {
                    app_facts(bus.get(), app, false);
                }
            }
            preparing = false;
        }).detach();
    } catch (const std::system_error&) {
        preparing = false;  // the first lookup joins the bus instead
    }
}

}  // namespace zv::platform
