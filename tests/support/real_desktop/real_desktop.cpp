/*
 * Runs real GTK programs under an openbox window manager, finds their controls through the
 * accessibility bus and drives them with synthetic pointer and key events. Two sources are joined
 * by process id: X gives the windows and popups with their screen places, AT-SPI gives the tree of
 * elements with their roles, states and text. `State` holds both connections and does the single
 * looks; the public methods of `RealDesktop` repeat such looks through `eventually` until the
 * screen shows what the caller needs. The constructor must bring up the window manager before
 * programs start, since a program's window is found through the client list that the manager
 * publishes on the root window.
 */
#include "support/real_desktop/real_desktop.hpp"

#include <atspi/atspi-constants.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <thread>

#include "support/hang_guard.hpp"

// Last: Xlib's macros (None, Bool, Status) clash with the declarations above.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace zv::test {
namespace {

// The pause between two looks in `eventually`, and so also the least time between the two
// positions that `settled_control` compares.
constexpr auto kPollPause = std::chrono::milliseconds(50);
// The limit for one D-Bus call. A program that does not answer within it counts as a failed call,
// which the readers below turn into an empty result.
constexpr int kCallTimeoutMs = 20'000;

// Looks first and sleeps after, so a condition that already holds costs no pause. The deadline is
// checked between looks and does not interrupt one: a look that blocks on slow bus calls can run
// past it.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPollPause);
    }
    return true;
}

// Starts `command`, whose first element is looked up in PATH, and returns its process id, or -1 if
// it could not be started. The child belongs to the caller, who has to pass the id to `end` so
// that it is reaped.
pid_t spawn(const std::vector<std::string>& command) {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    environment.emplace_back("GSK_RENDERER=cairo");
    std::vector<char*> envp, argv;
    // The pointers lead into the strings' own buffers, so they are taken once the list is
    // complete: another string added later could move the strings and leave the pointers dangling.
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    // `argv` wants writable characters, which the const `command` cannot give, hence the copy. It
    // has to live until the spawn call is over.
    std::vector<std::string> args = command;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Keeps what the programs print on standard output and error out of the output of the tests.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Asks the process to end and blocks until it has, which also reaps it.
void end(pid_t pid) {
    // A failed spawn gives -1, and `kill` reads -1 as every process it may signal and 0 as the
    // caller's own process group, so neither may get through.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Addresses one accessible element: the bus name of the connection that owns it and the object
// path within that connection.
struct ObjectRef {
    std::string name, path;
};

// Calls a method and waits for the reply, which the caller owns and must unref. Null stands for an
// error, a timeout or a reply that is not of `reply_type`, so a caller that gets a reply can
// unpack it without checking its shape again. A floating `arguments` is consumed by the call.
GVariant* call(GDBusConnection* bus, const ObjectRef& object, const char* interface, const char* method,
               GVariant* arguments, const char* reply_type) {
    return g_dbus_connection_call_sync(bus, object.name.c_str(), object.path.c_str(), interface, method, arguments,
                                       G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                                       nullptr);
}

// A failed call gives an empty list, just like an element without children: an element that
// vanishes during a walk simply ends that branch.
std::vector<ObjectRef> children(GDBusConnection* bus, const ObjectRef& object) {
    std::vector<ObjectRef> found;
    GVariant* reply = call(bus, object, "org.a11y.atspi.Accessible", "GetChildren", nullptr, "(a(so))");
    if (reply == nullptr) return found;
    GVariantIter* items = nullptr;
    g_variant_get(reply, "(a(so))", &items);
    // The `&` in the format below borrows the strings from `reply`, so they are copied into an
    // `ObjectRef` before the reply is released.
    const gchar *name = nullptr, *path = nullptr;
    while (g_variant_iter_loop(items, "(&s&o)", &name, &path)) found.push_back({name, path});
    g_variant_iter_free(items);
    g_variant_unref(reply);
    return found;
}

std::string string_property(GDBusConnection* bus, const ObjectRef& object, const char* interface,
                            const char* property) {
    GVariant* reply =
        call(bus, object, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", interface, property), "(v)");
    if (reply == nullptr) return {};
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // A property reply may carry a value of any type, and reading another type as a string would
    // give a null pointer, from which no `std::string` can be built.
    std::string text = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ? g_variant_get_string(value, nullptr) : "";
    g_variant_unref(value);
    g_variant_unref(reply);
    return text;
}

// The element's rectangle, measured from the corner of the screen or of its window as `type` says;
// nothing if the element does not answer.
std::optional<ScreenRect> extents(GDBusConnection* bus, const ObjectRef& object, AtspiCoordType type) {
    GVariant* reply =
        call(bus, object, "org.a11y.atspi.Component", "GetExtents", g_variant_new("(u)", type), "((iiii))");
    if (reply == nullptr) return std::nullopt;
    ScreenRect rect;
    g_variant_get(reply, "((iiii))", &rect.x, &rect.y, &rect.width, &rect.height);
    g_variant_unref(reply);
    return rect;
}

// The state set arrives as an array of 32-bit words with one bit for each state number. A failed
// call reads as a state that is not set.
bool has_state(GDBusConnection* bus, const ObjectRef& object, AtspiStateType state) {
    GVariant* reply = call(bus, object, "org.a11y.atspi.Accessible", "GetState", nullptr, "(au)");
    if (reply == nullptr) return false;
    GVariant* words = g_variant_get_child_value(reply, 0);
    gsize count = 0;
    const auto* bits = static_cast<const guint32*>(g_variant_get_fixed_array(words, &count, sizeof(guint32)));
    const auto bit = static_cast<gsize>(state);
    // State 40, say, is bit 8 of word 1 (40 / 32 = 1, 40 % 32 = 8). The comparison with `count`
    // comes first, so a reply with fewer words means "not set" instead of a read past its end.
    const bool set = bit / 32 < count && (bits[bit / 32] >> (bit % 32) & 1U) != 0;
    g_variant_unref(words);
    g_variant_unref(reply);
    return set;
}

std::string text_of(GDBusConnection* bus, const ObjectRef& object) {
    // From 0 to -1 asks for the whole text. Elements without the Text interface fail the call and
    // give an empty string.
    GVariant* reply = call(bus, object, "org.a11y.atspi.Text", "GetText", g_variant_new("(ii)", 0, -1), "(s)");
    if (reply == nullptr) return {};
    const gchar* text = nullptr;
    g_variant_get(reply, "(&s)", &text);
    std::string held = text;
    g_variant_unref(reply);
    return held;
}

// Where the element's text cursor stands, in characters; -1 for an element without text.
std::int32_t caret_of(GDBusConnection* bus, const ObjectRef& object) {
    GVariant* reply = call(bus, object, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", "org.a11y.atspi.Text", "CaretOffset"), "(v)");
    if (reply == nullptr) return -1;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // The reply is a variant, so its type is checked before it is read; anything but a 32-bit
    // integer counts as no caret.
    const std::int32_t caret = g_variant_is_of_type(value, G_VARIANT_TYPE_INT32) ? g_variant_get_int32(value) : -1;
    g_variant_unref(value);
    g_variant_unref(reply);
    return caret;
}

std::string attribute(GDBusConnection* bus, const ObjectRef& object, const char* name) {
    GVariant* reply = call(bus, object, "org.a11y.atspi.Accessible", "GetAttributes", nullptr, "(a{ss})");
    if (reply == nullptr) return {};
    GVariant* attributes = g_variant_get_child_value(reply, 0);
    const gchar* value = nullptr;
    // `value` points into `attributes`, so the text is copied before that is released. An
    // attribute that is missing gives an empty string, the same as one that is empty.
    std::string text = g_variant_lookup(attributes, name, "&s", &value) ? value : "";
    g_variant_unref(attributes);
    g_variant_unref(reply);
    return text;
}

// Accessibility traffic has a bus of its own, and a service on the session bus tells its address.
// Empty if either the session bus or that service does not answer.
std::string accessibility_bus_address() {
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (session == nullptr) return {};
    GVariant* reply =
        g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                                    G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
    g_object_unref(session);
    if (reply == nullptr) return {};
    const gchar* address = nullptr;
    g_variant_get(reply, "(&s)", &address);
    std::string text = address;
    g_variant_unref(reply);
    return text;
}

}  // namespace

// A window that closes between two requests about it (a dialog answered, a menu gone) fails the
// later one: that is no reason to end the process, as Xlib's default handler would.
static int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// Holds the two connections. The display is opened with the object and may be null, which the
// `RealDesktop` constructor checks for; the other members use it unchecked. The accessibility bus
// is connected at the first look that needs it.
struct RealDesktop::State {
    // The comma installs the handler before the display is opened. Xlib keeps one handler for the
    // whole process, so it covers other displays opened there too.
    Display* display = (XSetErrorHandler(ignore_x_error), XOpenDisplay(nullptr));
    GDBusConnection* bus = nullptr;

    ~State() {
        if (display != nullptr) XCloseDisplay(display);
        if (bus != nullptr) g_object_unref(bus);
    }

    Atom atom(const char* name) const { return XInternAtom(display, name, False); }

    // Reads a property made of 32-bit items, at most 4096 of them. A property that is absent, of
    // another type or of another format gives an empty list, as does a window that has closed.
    std::vector<unsigned long> property(Window window, const char* name, Atom type) const {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> items;
        if (XGetWindowProperty(display, window, atom(name), 0, 4096, False, type, &actual, &format, &count, &after,
                               &data) == Success &&
            data != nullptr && format == 32) {
            // Xlib hands out 32-bit items as an array of `long`, which is 8 bytes wide on 64-bit
            // Linux, so reading them as 32-bit integers would go wrong.
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            items.assign(values, values + count);
        }
        // Xlib may have allocated a buffer even where nothing was taken from it, so this does not
        // depend on the check above.
        if (data != nullptr) XFree(data);
        return items;
    }

    // The shown windows that the window manager manages for the process: by the process id they
    // name, or by their program's name for programs that name no process (Xt ones).
    std::vector<Window> clients_of(pid_t pid, const std::string& program) const {
        std::vector<Window> clients;
        for (Window window : property(DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW)) {
            const auto owner = property(window, "_NET_WM_PID", XA_CARDINAL);
            XClassHint hint{};
            bool named = false;
            // The name is consulted just for windows without a process id: a window that names
            // another process must not be claimed because its program has the same name.
            if (owner.empty() && XGetClassHint(display, window, &hint)) {
                named = hint.res_name != nullptr && program == hint.res_name;
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
            // A window may close after the list was read; its attributes then cannot be had and it
            // is left out. The check for viewable also drops windows that are minimised.
            XWindowAttributes attributes{};
            if (((!owner.empty() && pid_t(owner[0]) == pid) || named) &&
                XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
                clients.push_back(window);
            }
        }
        return clients;
    }

    // The title as UTF-8, up to 1024 units of 4 bytes. A window without `_NET_WM_NAME` has an
    // empty title here.
    std::string title_of(Window window) const {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(display, window, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"), &actual,
                               &format, &count, &after, &data) == Success &&
            data != nullptr) {
            title.assign(reinterpret_cast<char*>(data), count);
        }
        if (data != nullptr) XFree(data);
        return title;
    }

    // The first of them, or the one titled `title`.
    std::optional<Window> client_of(pid_t pid, const std::string& program, const std::string& title = {}) const {
        for (Window client : clients_of(pid, program)) {
            // An empty `title` accepts the first client, in the order of the window manager's
            // list, without asking for its title.
            if (title.empty() || title_of(client) == title) return client;
        }
        return std::nullopt;
    }

    // The position in the window's attributes is relative to its parent, which for a managed
    // window is usually the frame. Translating the window's own (0, 0) to the root gives its place
    // on the screen, inside that frame.
    std::optional<ScreenRect> rect_of(Window window) const {
        XWindowAttributes attributes{};
        int x = 0, y = 0;
        Window child = 0;
        if (!XGetWindowAttributes(display, window, &attributes) ||
            !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
            return std::nullopt;
        }
        return ScreenRect{x, y, attributes.width, attributes.height};
    }

    // The program's application on the accessibility bus and its shown windows there (menus among
    // them).
    std::optional<std::pair<ObjectRef, std::vector<ObjectRef>>> accessible_windows(pid_t pid) {
        // Connected once and kept for later looks. A failure leaves `bus` null, so the next look
        // tries again, which matters while the accessibility service is still coming up.
        if (bus == nullptr) {
            const std::string address = accessibility_bus_address();
            if (address.empty()) return std::nullopt;
            // The message bus flag makes GDBus introduce itself to the bus daemon, without which
            // the daemon would not serve the calls that follow.
            bus = g_dbus_connection_new_for_address_sync(
                address.c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr);
            if (bus == nullptr) return std::nullopt;
        }
        // The children of the registry's root are the applications. They do not say which process
        // they are, so the bus daemon is asked who owns each one's connection.
        for (const ObjectRef& app : children(bus, {"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"})) {
            GVariant* reply = call(bus, {"org.freedesktop.DBus", "/org/freedesktop/DBus"}, "org.freedesktop.DBus",
                                   "GetConnectionUnixProcessID", g_variant_new("(s)", app.name.c_str()), "(u)");
            // The application has left the bus since it was listed.
            if (reply == nullptr) continue;
            guint32 owner = 0;
            g_variant_get(reply, "(u)", &owner);
            g_variant_unref(reply);
            if (pid_t(owner) != pid) continue;
            std::vector<ObjectRef> shown;
            for (const ObjectRef& window : children(bus, app)) {
                // GTK 4 marks a shown dialog visible, not showing.
                if (has_state(bus, window, ATSPI_STATE_SHOWING) || has_state(bus, window, ATSPI_STATE_VISIBLE)) {
                    shown.push_back(window);
                }
            }
            // An application without a shown window does not count as found, so a caller waiting
            // on this keeps waiting until a window appears.
            if (!shown.empty()) return std::pair(app, std::move(shown));
        }
        return std::nullopt;
    }

    // Where the window's elements lie: GTK 4 gives positions within what it calls its window, which
    // sits in the middle of its X window (the program's one nearest in size) inside the frame it
    // draws itself.
    std::optional<std::pair<AtspiCoordType, std::pair<std::int32_t, std::int32_t>>> placement(
        const std::vector<Window>& clients, const ObjectRef& app, const ObjectRef& window) const {
        const std::string toolkit = string_property(bus, app, "org.a11y.atspi.Application", "ToolkitName");
        const std::string version = string_property(bus, app, "org.a11y.atspi.Application", "Version");
        // `atoi` stops at the first dot, so "4.12.1" gives 4. Everything that is not GTK 4 or
        // later reports screen positions, which need no shift.
        if (g_ascii_strcasecmp(toolkit.c_str(), "GTK") != 0 || std::atoi(version.c_str()) < 4) {
            return std::pair(ATSPI_COORD_TYPE_SCREEN, std::pair(0, 0));
        }
        const auto inner = extents(bus, window, ATSPI_COORD_TYPE_WINDOW);
        if (!inner) return std::nullopt;
        std::optional<ScreenRect> nearest;
        for (Window client : clients) {
            const auto rect = rect_of(client);
            // A window smaller than the inner one cannot contain it. Of the rest, the one with the
            // smallest sum of width and height is taken.
            if (!rect || rect->width < inner->width || rect->height < inner->height) continue;
            if (!nearest || rect->width + rect->height < nearest->width + nearest->height) nearest = rect;
        }
        if (!nearest) return std::nullopt;
        // The margin is split evenly between both sides. An inner size of 400x300 in an X window
        // of 452x352 at (100, 80) gives (100 + 26, 80 + 26) = (126, 106), which `find` adds to the
        // positions of the elements.
        return std::pair(ATSPI_COORD_TYPE_WINDOW, std::pair(nearest->x + (nearest->width - inner->width) / 2,
                                                            nearest->y + (nearest->height - inner->height) / 2));
    }

    std::string role_of(const ObjectRef& element) const {
        GVariant* reply = call(bus, element, "org.a11y.atspi.Accessible", "GetRoleName", nullptr, "(s)");
        if (reply == nullptr) return {};
        const gchar* role = nullptr;
        g_variant_get(reply, "(&s)", &role);
        std::string text = role;
        g_variant_unref(reply);
        return text;
    }

    // The popups the process shows (menus, popovers): override-redirect windows of the root.
    std::vector<ScreenRect> popups_of(pid_t pid) const {
        std::vector<ScreenRect> popups;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // Popups bypass the window manager and so are missing from its client list; they are
        // looked for among the direct children of the root instead.
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return popups;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            const auto owner = property(children[i], "_NET_WM_PID", XA_CARDINAL);
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.override_redirect &&
                attributes.map_state == IsViewable && !owner.empty() && pid_t(owner[0]) == pid) {
                // The popup may close between the check and this call, in which case it is left
                // out.
                if (const auto rect = rect_of(children[i])) popups.push_back(*rect);
            }
        }
        if (children != nullptr) XFree(children);
        return popups;
    }

    // GTK 4 keeps a popover menu under the control it belongs to and reports it and its elements as
    // if they lay there, yet shows them in a popup of the popover's size or a little larger: what
    // moves the menu's elements from their reported place into the popup. None while no popup has
    // its size: the menu is closed, or shown a moment before its popup is on the screen or while
    // the popup grows or shrinks to another page.
    std::optional<std::pair<int, int>> popover_offset(const ObjectRef& menu,
                                                      const std::vector<ScreenRect>& popups) const {
        const auto rect = extents(bus, menu, ATSPI_COORD_TYPE_WINDOW);
        if (!rect) return std::nullopt;
        for (const ScreenRect& popup : popups) {
            // A menu reported as 200x300 at (10, 40) fits a popup of 210x308 at (600, 400), being
            // 10 and 8 larger. The offset is then (590, 360), and an item reported at (20, 60)
            // lies at (610, 420). The first popup that fits wins.
            const int wider = popup.width - rect->width, taller = popup.height - rect->height;
            if (wider >= 0 && wider <= 16 && taller >= 0 && taller <= 16) {
                return std::pair(popup.x - rect->x, popup.y - rect->y);
            }
        }
        return std::nullopt;
    }

    // Adds the elements named `name` (of `role`) in the tree of `element` to `found`; with
    // `first_sensitive`, stops at the first that takes input (true once it is found).
    bool find(const ObjectRef& element, const std::string& name, const std::string& role, AtspiCoordType type,
              std::pair<int, int> offset, const std::vector<ScreenRect>& popups, bool first_sensitive,
              std::vector<FoundControl>& found, int depth) const {
        // Bounds the recursion, should a program report a tree that is very deep or loops back on
        // itself.
        if (depth > 64) return false;
        // Screen coordinates need no correction for menus, and testing `type` first spares those
        // trees a role request for each element.
        if (type == ATSPI_COORD_TYPE_WINDOW && role_of(element) == "menu") {
            const auto moved = popover_offset(element, popups);
            // Its items are nowhere a click would reach them.
            if (!moved) return false;
            // Replaces the offset instead of adding to it: the popup's place is already a screen
            // position, so the window's own offset no longer applies to anything below this menu.
            offset = *moved;
        }
        // An empty `name` matches the elements without a name, which is how the unnamed text
        // entries are found.
        if (string_property(bus, element, "org.a11y.atspi.Accessible", "Name") == name) {
            const std::string element_role = role_of(element);
            auto rect = extents(bus, element, type);
            // Hidden GTK 3 widgets lie at the far negative end of the screen.
            if (rect && rect->x > INT32_MIN && (role.empty() || role == element_role)) {
                rect->x += offset.first, rect->y += offset.second;
                // These details come from separate calls, so a program that changes meanwhile can
                // give a mix of old and new. Callers that depend on a state wait for it by looking
                // again.
                found.push_back(
                    {name, element_role, *rect, has_state(bus, element, ATSPI_STATE_SENSITIVE),
                     has_state(bus, element, ATSPI_STATE_CHECKED) || has_state(bus, element, ATSPI_STATE_PRESSED),
                     attribute(bus, element, "placeholder-text"), has_state(bus, element, ATSPI_STATE_FOCUSED),
                     text_of(bus, element), caret_of(bus, element)});
                // Insensitive matches met earlier stay in `found`, so the caller still has to pick
                // out the sensitive one.
                if (first_sensitive && found.back().sensitive) return true;
            }
        }
        // Going down after the element itself gives the matches in tree order, parents before
        // children. A true result passes straight up and ends the whole search.
        for (const ObjectRef& child : children(bus, element)) {
            if (find(child, name, role, type, offset, popups, first_sensitive, found, depth + 1)) return true;
        }
        return false;
    }

    // One look over all shown windows of the process. Nothing is waited for, and a program not yet
    // on the bus gives an empty list.
    std::vector<FoundControl> controls(pid_t pid, const std::string& program, const std::string& name,
                                       const std::string& role, bool first_sensitive) {
        std::vector<FoundControl> found;
        const auto windows = accessible_windows(pid);
        if (!windows) return found;
        // The X windows and popups are read once for the whole look, so a menu that opens during
        // it is found at the next one.
        const auto clients = clients_of(pid, program);
        const auto popups = popups_of(pid);
        for (const ObjectRef& window : windows->second) {
            // A window that cannot be placed is skipped, since its elements would come with
            // positions that are not on the screen. `this->` is needed because the variable hides
            // the method.
            const auto placement = this->placement(clients, windows->first, window);
            if (placement &&
                find(window, name, role, placement->first, placement->second, popups, first_sensitive, found, 0)) {
                break;
            }
        }
        return found;
    }
};

// Leaves `window_manager_` at -1 if any step fails, which is how `ready()` learns of it.
RealDesktop::RealDesktop() : state_(std::make_unique<State>()) {
    Display* display = state_->display;
    if (display == nullptr) return;
    const Window root = DefaultRootWindow(display);
    // The selection is named after the screen number, "WM_S0" for screen 0.
    const Atom manager_selection = state_->atom(("WM_S" + std::to_string(DefaultScreen(display))).c_str());
    // The window manager of an earlier desktop on this display holds the selection until the X server
    // has seen it end: a new one started before would take it for one still running and leave. What
    // the earlier one left on the root window would pass for the new one's check window and clients.
    const bool free = eventually([&] { return XGetSelectionOwner(display, manager_selection) == None; });
    for (const char* left : {"_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW"}) {
        XDeleteProperty(display, root, state_->atom(left));
    }
    // The new window manager talks to the server over its own connection, so the deletions must
    // have been carried out before it starts, or they could remove what it has just written.
    XSync(display, False);
    const pid_t manager = free ? spawn({"openbox", "--sm-disable"}) : -1;
    // Waits for both signs: the selection shows that a manager has taken over, the property that
    // it has begun to publish its state on the root window.
    if (manager > 0 && eventually([&] {
            return XGetSelectionOwner(display, manager_selection) != None &&
                   !state_->property(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
        })) {
        window_manager_ = manager;
    } else {
        // Stops a manager that started but did not become ready. If none was started, the id is -1
        // and this does nothing.
        end(manager);
    }
}

RealDesktop::~RealDesktop() {
    // The programs go first, while their window manager still runs. The X connection closes after
    // both, when `state_` is destroyed.
    for (const auto& [program, pid] : programs_) end(pid);
    end(window_manager_);
}

// False if the program cannot be spawned or shows no window in time. Each copy that runs at once
// needs a name of its own, because `programs_` holds one process id for a name.
bool RealDesktop::start(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& name) {
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const pid_t pid = spawn(command);
    if (pid <= 0) return false;
    // Recorded before the wait, so that the destructor also ends a program whose window never
    // came.
    programs_[name.empty() ? program : name] = pid;
    return eventually([&] { return state_->client_of(pid, program).has_value(); });
}

bool RealDesktop::accessible(const std::string& program) const {
    // A name that was not started throws `std::out_of_range` here, at once, instead of waiting for
    // the limit. The other calls that look up a program do the same.
    const pid_t pid = programs_.at(program);
    return eventually([&] { return state_->accessible_windows(pid).has_value(); });
}

std::vector<FoundControl> RealDesktop::controls(const std::string& program, const std::string& name,
                                                const std::string& role) const {
    return state_->controls(programs_.at(program), program, name, role, false);
}

std::optional<FoundControl> RealDesktop::control(const std::string& program, const std::string& name,
                                                 const std::string& role) const {
    for (FoundControl& control : state_->controls(programs_.at(program), program, name, role, true)) {
        // The search stops at the first sensitive match, but the insensitive ones before it are in
        // the list as well.
        if (control.sensitive) return control;
    }
    return std::nullopt;
}

std::optional<FoundControl> RealDesktop::shown_control(const std::string& program, const std::string& name,
                                                       const std::string& role) const {
    std::optional<FoundControl> found;
    // The result of the wait can be dropped: `found` is empty exactly when the last look failed.
    eventually([&] { return (found = control(program, name, role)).has_value(); });
    return found;
}

std::vector<FoundControl> RealDesktop::placed_controls(const std::string& program, const std::string& name,
                                                       const std::string& role, std::size_t count) const {
    std::vector<FoundControl> placed;
    eventually([&] {
        // Each look replaces the list. After the time limit the caller gets what the last look
        // found, which can be fewer than `count`.
        placed = controls(program, name, role);
        std::erase_if(placed, [](const FoundControl& c) { return c.rect.width <= 0 || c.rect.height <= 0; });
        return placed.size() >= count;
    });
    return placed;
}

std::optional<FoundControl> RealDesktop::settled_control(const std::string& program, const std::string& name,
                                                         const std::string& role, std::size_t nth) const {
    std::optional<FoundControl> last;
    const bool settled = eventually([&] {
        // Waits by itself until the list is long enough for the index: `nth` 2 needs 3 controls.
        // It can still come back shorter, hence the check that follows.
        const auto placed = placed_controls(program, name, role, nth + 1);
        if (placed.size() <= nth) return false;
        // The first look has nothing to compare with and so never counts as still; at least two
        // are needed.
        const bool still = last && last->rect == placed[nth].rect;
        last = placed[nth];
        return still;
    });
    // `last` may hold a control that was still moving when time ran out, so it is given out only
    // if it settled.
    return settled ? last : std::nullopt;
}

void RealDesktop::move_pointer(std::int32_t x, std::int32_t y) {
    // Screen -1 means the one the pointer is on. The sync below waits for the X server, not for
    // the program to have handled the event.
    XTestFakeMotionEvent(state_->display, -1, x, y, CurrentTime);
    XSync(state_->display, False);
}

// Moves there first, so that the button goes down at (x, y). It stays down until `release`, which
// makes a drag possible with `move_pointer` in between.
void RealDesktop::press(std::int32_t x, std::int32_t y, unsigned button) {
    XTestFakeMotionEvent(state_->display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(state_->display, button, True, CurrentTime);
    XSync(state_->display, False);
}

void RealDesktop::release(unsigned button) {
    XTestFakeButtonEvent(state_->display, button, False, CurrentTime);
    XSync(state_->display, False);
}

void RealDesktop::click(std::int32_t x, std::int32_t y, unsigned button) {
    press(x, y, button);
    release(button);
}

// `item` should come from a menu that has stopped moving, as `settled_control` gives it: the
// focused item must have exactly the same rectangle, so one read during the opening would not
// match.
bool RealDesktop::rest_on(const std::string& program, const FoundControl& item) {
    move_pointer(item.rect.centre_x(), item.rect.centre_y());
    return eventually([&] {
        return std::ranges::any_of(controls(program, item.name, item.role),
                                   [&](const FoundControl& shown) { return shown.focused && shown.rect == item.rect; });
    });
}

void RealDesktop::tap(KeySym symbol) {
    Display* display = state_->display;
    const KeyCode code = XKeysymToKeycode(display, symbol);
    // Compares with what the key gives unshifted. For "A" the key gives "a", which differs, so
    // Shift is held; for "a" it is the same and Shift stays up.
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    // Shift goes down before the key and up after it; left down, it would change the keys and
    // clicks that follow.
    if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XSync(display, False);
}

void RealDesktop::key(const char* key_name) { tap(XStringToKeysym(key_name)); }

bool RealDesktop::focused_text_comes_to(const std::string& program,
                                        const std::function<bool(const FoundControl&)>& done) const {
    return eventually([&] {
        // The focus is part of the condition because a program can show several unnamed text
        // controls, of which the keys reach just one.
        return std::ranges::any_of(controls(program, "", "text"),
                                   [&](const FoundControl& control) { return control.focused && done(control); });
    });
}

bool RealDesktop::caret_at_end(const std::string& program) const {
    // The caret counts characters while `size()` would count bytes: "é" is one character but two
    // bytes. An empty control passes with its caret at 0.
    return focused_text_comes_to(
        program, [](const FoundControl& control) { return control.caret == g_utf8_strlen(control.text.c_str(), -1); });
}

bool RealDesktop::type(const std::string& program, const std::string& text) {
    for (const char c : text) tap(static_cast<unsigned char>(c));  // printable ASCII is its own key symbol
    // Compares the end of the text, so what the control held before may stay in front. The text
    // cursor must therefore be at the end before typing, which `caret_at_end` waits for; typed
    // into the middle, the text would not match.
    return focused_text_comes_to(program, [&](const FoundControl& control) { return control.text.ends_with(text); });
}

std::optional<ScreenRect> RealDesktop::window(const std::string& program, const std::string& title) const {
    const auto client = state_->client_of(programs_.at(program), program, title);
    return client ? state_->rect_of(*client) : std::nullopt;
}

std::string RealDesktop::window_title(const std::string& program) const {
    const auto client = state_->client_of(programs_.at(program), program);
    return client ? state_->title_of(*client) : std::string();
}

void RealDesktop::move(const std::string& program, std::int32_t x, std::int32_t y, const std::string& title) {
    const auto client = state_->client_of(programs_.at(program), program, title);
    if (!client) return;
    // The window manager intercepts this request and moves the frame, at a time of its own, which
    // is why the wait below is needed.
    XMoveWindow(state_->display, *client, x, y);
    XSync(state_->display, False);
    eventually([&] {
        const auto rect = window(program, title);
        // (x, y) is meant for the frame's corner, while `window` gives the place inside the frame.
        // Moved to (100, 100), a window at (101, 122) has arrived; up to 63 pixels off either way
        // are accepted for borders and title bar.
        return rect && std::abs(rect->x - x) < 64 && std::abs(rect->y - y) < 64;
    });
}

bool RealDesktop::activate(const std::string& program, const std::string& title) {
    // The window is looked up once, so all the requests below go to the same one even if the
    // program opens others meanwhile.
    const auto client = state_->client_of(programs_.at(program), program, title);
    if (!client) return false;
    const Window root = DefaultRootWindow(state_->display);
    // Asked again at every look until the window is active: another window that maps or takes the
    // focus meanwhile can undo an activation that the window manager has already carried out.
    return eventually([&] {
        const auto active = state_->property(root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
        if (!active.empty() && active[0] == *client) return true;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = *client;
        event.xclient.message_type = state_->atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // asked for by a pager, which the window manager obeys at once
        event.xclient.data.l[1] = CurrentTime;
        // Sent to the root window with these masks because that is where a window manager listens
        // for such requests.
        XSendEvent(state_->display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(state_->display, False);
        // Having asked is not yet success: the next look, after the pause, tells whether the
        // window became active.
        return false;
    });
}

bool start_widget_factories(RealDesktop& desktop) {
    // Stops at the first step that fails. The geometry puts the note window's upper left corner at
    // (1700, 950).
    return desktop.ready() && desktop.start(kGtk3Factory) && desktop.start(kGtk4Factory) &&
           desktop.start(kNoteWindow, {"-geometry", "+1700+950", "note"}) && desktop.accessible(kGtk3Factory) &&
           desktop.accessible(kGtk4Factory);
}

bool start_framed_windows(RealDesktop& desktop) {
    // Waiting for a button in each window makes sure that both are on the accessibility bus with
    // their contents, not merely on the screen.
    return desktop.start(kFramedProgram, {"--run=button_box"}) &&
           desktop.start(kDialogProgram, {"--question", "--text=Keep the changes?"}) &&
           desktop.shown_control(kFramedProgram, "OK") && desktop.shown_control(kDialogProgram, "Yes");
}

bool start_demo(RealDesktop& desktop, const std::string& name) {
    // "gtk3-demo menus" becomes the program "gtk3-demo" with the argument "--run=menus", while the
    // whole string stays the name for later calls. `name` must contain the space.
    const std::size_t space = name.find(' ');
    return desktop.start(name.substr(0, space), {"--run=" + name.substr(space + 1)}, name);
}

std::optional<FoundControl> first_entry_in(const RealDesktop& desktop, const std::string& program,
                                           const std::string& title) {
    const auto window = desktop.window(program, title);
    if (!window) return std::nullopt;
    std::optional<FoundControl> first;
    // This lists the entries of all the program's shown windows, so they are narrowed down by
    // place: an entry counts if it lies wholly within the titled window.
    for (const FoundControl& entry : desktop.controls(program, "", "text")) {
        const bool inside = entry.rect.x >= window->x && entry.rect.y >= window->y &&
                            entry.rect.x + entry.rect.width <= window->x + window->width &&
                            entry.rect.y + entry.rect.height <= window->y + window->height;
        // Keeps the smallest y; of two entries at the same height, the one that comes first in the
        // accessibility tree stays.
        if (inside && (!first || entry.rect.y < first->rect.y)) first = entry;
    }
    return first;
}

}  // namespace zv::test
