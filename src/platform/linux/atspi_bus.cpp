/*
 * Joins the accessibility bus and turns questions about its objects into D-Bus calls. The
 * connection is found through the environment or the session bus and shared by the whole process
 * behind a lock, with a reference for each caller. The `..._request` functions build a question,
 * `call` or `call_all` sends it, and a reader such as `objects_in` or `role_in` unpacks the reply.
 * A failed call becomes a null reply, which the readers turn into none, an empty list or false, so
 * errors need no path of their own. The declared reply type must fit the reader, because the
 * readers unpack without checking it again.
 */
#include "platform/linux/atspi_bus.hpp"

#include <atspi/atspi-constants.h>

#include <cstdlib>
#include <mutex>

namespace zv::platform::atspi {
namespace {

// GLib allocated the string, so it has to go back through g_free rather than delete.
struct Free {
    void operator()(gpointer memory) const { g_free(memory); }
};

// The connection authenticates as a client and then registers with the bus, which gives it the
// unique name that replies are sent to.
constexpr auto kPrivateConnection = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);

// The accessibility bus's address: from the environment, or as the session bus's bus service
// tells it (which starts that bus when needed).
std::string accessibility_bus_address() {
    // A variable that is set but empty counts as unset, and the session bus is asked instead.
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS"); address != nullptr && *address != '\0') {
        return address;
    }
    const std::unique_ptr<gchar, Free> session_address(
        g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (session_address == nullptr) {
        return {};
    }
    // A private connection: closing it must not end a process that shares the session bus.
    const Connection session(
        g_dbus_connection_new_for_address_sync(session_address.get(), kPrivateConnection, nullptr, nullptr, nullptr));
    if (session == nullptr) {
        return {};
    }
    const Variant reply =
        call(session.get(), ObjectRef{"org.a11y.Bus", "/org/a11y/bus"}, "org.a11y.Bus", "GetAddress", nullptr, "(s)");
    // The reply is a value of its own, so it can still be read once the connection is closed.
    g_dbus_connection_close_sync(session.get(), nullptr, nullptr);
    if (reply == nullptr) {
        return {};
    }
    const gchar* address = nullptr;
    // "&s" lends a pointer into the reply instead of copying; the returned string is built from it
    // before the reply is released.
    g_variant_get(reply.get(), "(&s)", &address);
    return address;
}

// Where a reply of `call_all` goes.
struct ReplySlot {
    // Both pointers lead into local variables of `call_all`, which does not return before
    // `waiting` is zero, so they outlive every pending call.
    Variant* reply;
    std::size_t* waiting;
};

// Runs once for each call that was sent, failed ones included. On failure the finish function
// returns null, and that null is the slot's result. The count must go down in either case, or
// `call_all` would wait forever.
void take_reply(GObject* bus, GAsyncResult* result, gpointer slot_pointer) {
    const std::unique_ptr<ReplySlot> slot(static_cast<ReplySlot*>(slot_pointer));
    GError* error = nullptr;
    slot->reply->reset(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
    g_clear_error(&error);
    --*slot->waiting;
}

// Numbers (states, roles) as the bus writes a set of them: N is bit N % 32 of word N / 32, in
// `words` words; an empty set is no words at all.
GVariant* bit_set(std::initializer_list<std::uint32_t> members, std::size_t words) {
    // Each member must be below `words` * 32, since the index is not checked. With two words,
    // member 33 sets bit 1 of word 1, giving {0, 2}.
    std::vector<gint32> bits(members.size() == 0 ? 0 : words);
    for (const std::uint32_t n : members) bits[n / 32] |= static_cast<gint32>(1U << (n % 32));
    return g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, bits.data(), bits.size(), sizeof(gint32));
}

constexpr std::size_t kStateWords = 2;
// Rounds up to whole words: 64 roles need (64 + 31) / 32 = 2 words, 65 need 3.
constexpr std::size_t kRoleWords = (ATSPI_ROLE_LAST_DEFINED + 31) / 32;

}  // namespace

// The lock is held while connecting, so threads that arrive together share one connection instead
// of opening several. A failure is not remembered: the next caller tries again.
Connection accessibility_bus() {
    static std::mutex lock;
    static GDBusConnection* connection = nullptr;  // kept for the life of the process
    const std::lock_guard guard(lock);
    // A closed connection cannot be reopened, so the process's reference is dropped and a new one
    // made below. Callers still holding the old one keep it alive through their own references;
    // their calls fail.
    if (connection != nullptr && g_dbus_connection_is_closed(connection)) {
        g_object_unref(connection);
        connection = nullptr;
    }
    if (connection == nullptr) {
        const std::string address = accessibility_bus_address();
        if (address.empty()) {
            return nullptr;
        }
        connection =
            g_dbus_connection_new_for_address_sync(address.c_str(), kPrivateConnection, nullptr, nullptr, nullptr);
        if (connection == nullptr) {
            return nullptr;
        }
        // Losing the accessibility bus must not end the process.
        g_dbus_connection_set_exit_on_close(connection, FALSE);
    }
    // The added reference belongs to the caller; the static pointer keeps its own.
    return Connection(static_cast<GDBusConnection*>(g_object_ref(connection)));
}

Variant call(GDBusConnection* bus, const ObjectRef& object, const char* interface, const char* method,
             GVariant* arguments, const char* reply_type) {
    GError* error = nullptr;
    // GIO checks the reply against `reply_type` and reports a mismatch as an error, so a reply
    // that is not null has the shape its reader expects. Floating `arguments` are taken over by
    // the call and must not be used again.
    Variant reply(g_dbus_connection_call_sync(bus, object.name.c_str(), object.path.c_str(), interface, method,
                                              arguments, G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                              kCallTimeoutMs, nullptr, &error));
    g_clear_error(&error);
    return reply;
}

Variant call(GDBusConnection* bus, const Request& request) {
    return call(bus, request.object, request.interface, request.method, request.arguments, request.reply_type);
}

// The replies come through a main context of this thread's own, so that calls made on other
// threads at once are not mixed in.
std::vector<Variant> call_all(GDBusConnection* bus, const std::vector<Request>& requests) {
    // Sized once and never grown, because the pending calls hold pointers to its elements.
    std::vector<Variant> replies(requests.size());
    if (requests.empty()) {
        return replies;
    }
    std::size_t waiting = requests.size();
    GMainContext* context = g_main_context_new();
    // GIO delivers a reply to the context that was the thread's default when the call was made, so
    // this has to come before the first call.
    g_main_context_push_thread_default(context);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Request& r = requests[i];
        // GIO drops a call to a malformed address without a word: it counts as failed here.
        if (!g_dbus_is_name(r.object.name.c_str()) || !g_variant_is_object_path(r.object.path.c_str())) {
            // A call that is sent takes over its floating arguments; here nobody does, so they are
            // sunk and released by hand. The reply stays null.
            if (r.arguments != nullptr) g_variant_unref(g_variant_ref_sink(r.arguments));
            --waiting;
            continue;
        }
        g_dbus_connection_call(bus, r.object.name.c_str(), r.object.path.c_str(), r.interface, r.method, r.arguments,
                               G_VARIANT_TYPE(r.reply_type), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr,
                               take_reply, new ReplySlot{&replies[i], &waiting});
    }
    // Every call ends, with its reply, an error or its time-out.
    while (waiting > 0) {
        // TRUE makes the iteration sleep until something arrives, so the loop does not spin.
        g_main_context_iteration(context, TRUE);
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return replies;
}

Request property_request(const ObjectRef& object, const char* interface, const char* property) {
    return {object, kProperties, "Get", g_variant_new("(ss)", interface, property), "(v)"};
}

std::optional<std::string> string_in(const Variant& property_reply) {
    if (property_reply == nullptr) {
        return std::nullopt;
    }
    GVariant* boxed = nullptr;
    g_variant_get(property_reply.get(), "(v)", &boxed);
    // Unpacking "(v)" hands over a new reference to the inner value, which this releases.
    const Variant value(boxed);
    // A property may hold any type; one that is not a string reads as none.
    if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING)) {
        return std::nullopt;
    }
    return std::string(g_variant_get_string(value.get(), nullptr));
}

Request children_request(const ObjectRef& object) { return {object, kAccessible, "GetChildren", nullptr, "(a(so))"}; }

std::vector<ObjectRef> objects_in(const Variant& reply) {
    std::vector<ObjectRef> found;
    if (reply == nullptr) {
        return found;
    }
    GVariantIter* items = nullptr;
    g_variant_get(reply.get(), "(a(so))", &items);
    const gchar* name = nullptr;
    const gchar* path = nullptr;
    // The loop frees each item as it moves on and the two pointers are only borrowed, so the
    // strings are copied into an `ObjectRef` within the body.
    while (g_variant_iter_loop(items, "(&s&o)", &name, &path)) {
        found.push_back(ObjectRef{name, path});
    }
    g_variant_iter_free(items);
    return found;
}

Request extents_request(const ObjectRef& object, std::uint32_t coordinate_type) {
    return {object, kComponent, "GetExtents", g_variant_new("(u)", coordinate_type), "((iiii))"};
}

std::optional<ScreenExtents> extents_in(const Variant& reply) {
    if (reply == nullptr) {
        return std::nullopt;
    }
    ScreenExtents extents;
    // Each "i" is written through a pointer to a 32-bit integer, so the four fields must have that
    // width.
    g_variant_get(reply.get(), "((iiii))", &extents.x, &extents.y, &extents.width, &extents.height);
    return extents;
}

Request state_request(const ObjectRef& object) { return {object, kAccessible, "GetState", nullptr, "(au)"}; }

bool has_state(const Variant& reply, std::uint32_t state) {
    if (reply == nullptr) {
        return false;
    }
    // A bit set over 32-bit words: state N is bit N % 32 of word N / 32.
    const Variant words(g_variant_get_child_value(reply.get(), 0));
    gsize count = 0;
    const auto* bits = static_cast<const guint32*>(g_variant_get_fixed_array(words.get(), &count, sizeof(guint32)));
    const gsize word = state / 32;
    // A reply with too few words reads as the state not being set. State 33 is looked up in word
    // 1, bit 1.
    return word < count && (bits[word] >> (state % 32) & 1U) != 0;
}

Request role_request(const ObjectRef& object) { return {object, kAccessible, "GetRole", nullptr, "(u)"}; }

std::optional<std::uint32_t> role_in(const Variant& reply) {
    if (reply == nullptr) {
        return std::nullopt;
    }
    guint32 role = 0;
    g_variant_get(reply.get(), "(u)", &role);
    return role;
}

Variant matches(GDBusConnection* bus, const ObjectRef& within, std::initializer_list<std::uint32_t> states,
                std::initializer_list<std::uint32_t> roles, std::int32_t count) {
    GVariantBuilder no_attributes;
    g_variant_builder_init(&no_attributes, G_VARIANT_TYPE("a{ss}"));
    GVariantBuilder no_interfaces;
    g_variant_builder_init(&no_interfaces, G_VARIANT_TYPE("as"));
    // "@" takes a finished value, while the plain "a{ss}" takes a builder and ends it; that is why
    // only `no_interfaces` is ended by hand. Without roles the set is empty and its match type is
    // NONE, so roles exclude nothing.
    GVariant* rule = g_variant_new("(@aiia{ss}i@aii@asib)", bit_set(states, kStateWords), ATSPI_Collection_MATCH_ALL,
                                   &no_attributes, ATSPI_Collection_MATCH_NONE, bit_set(roles, kRoleWords),
                                   roles.size() == 0 ? ATSPI_Collection_MATCH_NONE : ATSPI_Collection_MATCH_ANY,
                                   g_variant_builder_end(&no_interfaces), ATSPI_Collection_MATCH_NONE, FALSE);
    return call(bus, within, kCollection, "GetMatches",
                g_variant_new("(@(aiia{ss}iaiiasib)uib)", rule, ATSPI_Collection_SORT_ORDER_CANONICAL, count, TRUE),
                "(a(so))");
}

std::optional<std::string> string_property(GDBusConnection* bus, const ObjectRef& object, const char* interface,
                                           const char* property) {
    return string_in(call(bus, property_request(object, interface, property)));
}

// An empty list can mean no children or a failed call; the two cannot be told apart here.
std::vector<ObjectRef> children(GDBusConnection* bus, const ObjectRef& object) {
    return objects_in(call(bus, children_request(object)));
}

}  // namespace zv::platform::atspi
