#include "platform/linux/read_ahead.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <string_view>

#include "platform/linux/atspi_bus.hpp"

namespace zv::platform {
namespace {

constexpr const char* kEventInterface = "org.a11y.atspi.Event.Object";
constexpr const char* kEventRule = "type='signal',interface='org.a11y.atspi.Event.Object'";
constexpr const char* kRegistryPath = "/org/a11y/atspi/registry";

// The changes that can make a reading wrong: elements added or removed, moved or resized, shown or
// hidden, renamed.
constexpr std::array<const char*, 5> kEvents = {
    "object:children-changed",
    "object:bounds-changed",
    "object:state-changed:showing",
    "object:state-changed:visible",
    "object:property-change:accessible-name",
};

// An element that changes all the time (an animation) is read again at most this often; a change
// that comes sooner after a reading has the next one wait that long, so that the last of a burst of
// changes (a dialog laying itself out) is read all the same.
constexpr auto kMinRereadGap = std::chrono::seconds(1);

bool is_relevant(GDBusMessage* message) {
    if (g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_SIGNAL ||
        g_strcmp0(g_dbus_message_get_interface(message), kEventInterface) != 0) {
        return false;
    }
    const std::string_view member = g_dbus_message_get_member(message) ? g_dbus_message_get_member(message) : "";
    if (member == "ChildrenChanged" || member == "BoundsChanged") return true;
    if (member != "StateChanged" && member != "PropertyChange") return false;
    GVariant* body = g_dbus_message_get_body(message);
    if (body == nullptr || !g_variant_is_of_type(body, G_VARIANT_TYPE_TUPLE) || g_variant_n_children(body) == 0) {
        return false;
    }
    const atspi::Variant detail(g_variant_get_child_value(body, 0));
    if (!g_variant_is_of_type(detail.get(), G_VARIANT_TYPE_STRING)) return false;
    const std::string_view kind = g_variant_get_string(detail.get(), nullptr);
    return kind == "showing" || kind == "visible" || kind == "accessible-name";
}

}  // namespace

struct ReadAhead::Listener {
    std::shared_ptr<ElementCache> cache;
    std::mutex lock;
    PointerRests* rests = nullptr;  // none once the read-ahead ends
    std::chrono::steady_clock::time_point next_reread{};  // when the last reading asked for is due

    void heard(GDBusMessage* message) {
        if (!is_relevant(message)) return;
        const char* sender = g_dbus_message_get_sender(message);
        const char* path = g_dbus_message_get_path(message);
        if (sender == nullptr || path == nullptr || !cache->changed(sender, path)) return;
        const std::lock_guard guard(lock);
        const auto now = std::chrono::steady_clock::now();
        // One is still to come, and reads what this changed.
        if (rests == nullptr || now < next_reread) return;
        next_reread = std::max(now, next_reread + kMinRereadGap);
        rests->look_again(next_reread - now);
    }
};

namespace {

// Runs on the connection's own thread for every message that comes in; lets each through.
GDBusMessage* filter(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data) {
    if (incoming) (*static_cast<std::shared_ptr<ReadAhead::Listener>*>(data))->heard(message);
    return message;
}

void drop_listener(gpointer data) { delete static_cast<std::shared_ptr<ReadAhead::Listener>*>(data); }

void ask_registry(GDBusConnection* bus, const char* method, GVariant* arguments) {
    static_cast<void>(atspi::call(bus, atspi::ObjectRef{atspi::kRegistryName, kRegistryPath}, "org.a11y.atspi.Registry",
                                  method, arguments, "()"));
}

void ask_bus(GDBusConnection* bus, const char* method, GVariant* arguments) {
    static_cast<void>(atspi::call(bus, atspi::ObjectRef{"org.freedesktop.DBus", "/org/freedesktop/DBus"},
                                  "org.freedesktop.DBus", method, arguments, "()"));
}

// The applications send their events while anyone on the bus asked for them, and the bus passes
// them to this process's connection while a match asks: both are asked once for the connection,
// however many readings ahead listen, so that one that ends while the next has begun leaves the
// other its events.
class EventRequests {
public:
    void take(GDBusConnection* bus) {
        const std::lock_guard guard(lock_);
        if (bus_ != bus) {
            bus_ = bus;
            takers_ = 0;
        }
        if (takers_++ > 0) return;
        ask_bus(bus, "AddMatch", g_variant_new("(s)", kEventRule));
        for (const char* event : kEvents) {
            ask_registry(bus, "RegisterEvent", g_variant_new("(s@ass)", event, g_variant_new_strv(nullptr, 0), ""));
        }
    }
    void give_back(GDBusConnection* bus) {
        const std::lock_guard guard(lock_);
        if (bus_ != bus || --takers_ > 0) return;
        for (const char* event : kEvents) ask_registry(bus, "DeregisterEvent", g_variant_new("(s)", event));
        ask_bus(bus, "RemoveMatch", g_variant_new("(s)", kEventRule));
    }

private:
    std::mutex lock_;
    GDBusConnection* bus_ = nullptr;  // the connection they were asked on
    int takers_ = 0;
};

EventRequests& event_requests() {
    // Never destroyed: a reading ahead that ends after the process began to exit still gives back.
    static auto* requests = new EventRequests;
    return *requests;
}

// The events heard for one reading ahead while this lives. Made and ended on the thread that
// watches the pointer: both ask the bus and wait for its answers.
class HeardEvents {
public:
    explicit HeardEvents(const std::shared_ptr<ReadAhead::Listener>& listener) : bus_(atspi::accessibility_bus()) {
        if (bus_ == nullptr) return;
        filter_ = g_dbus_connection_add_filter(bus_.get(), filter, new std::shared_ptr<ReadAhead::Listener>(listener),
                                               drop_listener);
        event_requests().take(bus_.get());
    }
    ~HeardEvents() {
        if (bus_ == nullptr) return;
        event_requests().give_back(bus_.get());
        g_dbus_connection_remove_filter(bus_.get(), filter_);
    }
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;

    bool listening() const { return bus_ != nullptr; }

private:
    atspi::Connection bus_;
    unsigned filter_ = 0;
};

}  // namespace

ReadAhead::ReadAhead(std::shared_ptr<ElementCache> cache, std::function<bool(std::int32_t, std::int32_t)> read)
    : listener_(std::make_shared<Listener>()) {
    listener_->cache = std::move(cache);
    // The events are listened to from the first look on, on the watching thread, until it ends.
    rests_.emplace([listener = listener_, read = std::move(read), heard = std::shared_ptr<HeardEvents>()](
                       std::int32_t x, std::int32_t y) mutable {
        if (heard == nullptr || !heard->listening()) heard = std::make_shared<HeardEvents>(listener);
        return read(x, y);
    });
    const std::lock_guard guard(listener_->lock);
    listener_->rests = &*rests_;
}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard guard(listener_->lock);
        listener_->rests = nullptr;
    }
    rests_.reset();
}

}  // namespace zv::platform
