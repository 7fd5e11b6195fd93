#include "platform/linux/accessibility.hpp"

#include <atspi/atspi-constants.h>
#include <gio/gio.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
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

// The process's connection to the accessibility bus, made on first use and again after it closed.
// GIO connections may be used from any thread at once.
Connection accessibility_bus() {
    static std::mutex lock;
    static GDBusConnection* shared = nullptr;  // kept for the life of the process
    const std::lock_guard guard(lock);
    if (shared != nullptr && g_dbus_connection_is_closed(shared)) {
        g_object_unref(shared);
        shared = nullptr;
    }
    if (shared == nullptr) {
        const std::string address = accessibility_bus_address();
        if (address.empty()) {
            return nullptr;
        }
        shared = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (shared == nullptr) {
            return nullptr;
        }
        g_dbus_connection_set_exit_on_close(shared, FALSE);
    }
    return Connection(static_cast<GDBusConnection*>(g_object_ref(shared)));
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

bool contains_point(GDBusConnection* bus, const ObjectRef& object, std::int32_t x, std::int32_t y) {
    const Variant reply =
        call(bus, object, kComponent, "Contains", g_variant_new("(iiu)", x, y, ATSPI_COORD_TYPE_SCREEN), "(b)");
    gboolean inside = FALSE;
    if (reply != nullptr) {
        g_variant_get(reply.get(), "(b)", &inside);
    }
    return inside != FALSE;
}

// The shown window under the point. The tree does not tell which window lies on top, so the
// active window wins over the others, which are taken in tree order.
std::optional<ObjectRef> window_at(GDBusConnection* bus, std::int32_t x, std::int32_t y) {
    std::optional<ObjectRef> found;
    for_each_window(bus, [&](ObjectRef window) {
        if (!has_state(bus, window, ATSPI_STATE_SHOWING) || !contains_point(bus, window, x, y)) {
            return false;
        }
        const bool active = has_state(bus, window, ATSPI_STATE_ACTIVE);
        if (!found || active) {
            found = std::move(window);
        }
        return active;
    });
    return found;
}

// Deep enough for any real widget tree; stops a provider that reports an element as its own
// descendant.
constexpr int kMaxDepth = 128;

ObjectRef deepest_at(GDBusConnection* bus, ObjectRef element, std::int32_t x, std::int32_t y) {
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        const Variant reply = call(bus, element, kComponent, "GetAccessibleAtPoint",
                                   g_variant_new("(iiu)", x, y, ATSPI_COORD_TYPE_SCREEN), "((so))");
        if (reply == nullptr) {
            break;
        }
        const gchar* name = nullptr;
        const gchar* path = nullptr;
        g_variant_get(reply.get(), "((&s&o))", &name, &path);
        ObjectRef child{name, path};
        if (child.path == kNullPath || (child.name == element.name && child.path == element.path)) {
            break;
        }
        element = std::move(child);
    }
    return element;
}

ControlKind kind_of_role(guint32 role) {
    switch (role) {
        case ATSPI_ROLE_PUSH_BUTTON: return ControlKind::button;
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

std::optional<std::string> read_name(GDBusConnection* bus, const ObjectRef& element) {
    const Variant reply = call(bus, element, "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", kAccessible, "Name"), "(v)");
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

std::optional<ScreenExtents> read_extents(GDBusConnection* bus, const ObjectRef& element) {
    const Variant reply =
        call(bus, element, kComponent, "GetExtents", g_variant_new("(u)", ATSPI_COORD_TYPE_SCREEN), "((iiii))");
    if (reply == nullptr) {
        return std::nullopt;
    }
    ScreenExtents extents;
    g_variant_get(reply.get(), "((iiii))", &extents.x, &extents.y, &extents.width, &extents.height);
    return extents;
}

AccessibleElement describe(GDBusConnection* bus, const ObjectRef& element) {
    AccessibleElement described;
    described.name = read_name(bus, element);
    described.extents = read_extents(bus, element);
    if (const Variant reply = call(bus, element, kAccessible, "GetRole", nullptr, "(u)"); reply != nullptr) {
        guint32 role = 0;
        g_variant_get(reply.get(), "(u)", &role);
        described.kind = kind_of_role(role);
        described.is_password = role == ATSPI_ROLE_PASSWORD_TEXT;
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
    const Variant reply = call(bus, window, kCollection, "GetMatches",
                               g_variant_new("(@(aiia{ss}iaiiasib)uib)", rule, ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE),
                               "(a(so))");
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
    const Connection bus = accessibility_bus();
    if (bus == nullptr) {
        return std::nullopt;
    }
    std::optional<ObjectRef> window = window_at(bus.get(), x, y);
    if (!window) {
        return std::nullopt;
    }
    return describe(bus.get(), deepest_at(bus.get(), std::move(*window), x, y));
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
    return describe(bus.get(), *focused);
}

}  // namespace zv::platform
