#pragma once
// The accessibility bus (AT-SPI 2) spoken to directly over D-Bus with GIO, on a private connection
// of this process's own: questions one at a time or many at once, and the replies read.

#include <gio/gio.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/accessibility.hpp"

namespace zv::platform::atspi {

inline constexpr const char* kRegistryName = "org.a11y.atspi.Registry";
inline constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
inline constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
inline constexpr const char* kComponent = "org.a11y.atspi.Component";
inline constexpr const char* kCollection = "org.a11y.atspi.Collection";
inline constexpr const char* kApplication = "org.a11y.atspi.Application";
inline constexpr const char* kText = "org.a11y.atspi.Text";
inline constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// How long a question waits for its answer: long enough for a busy application, short enough that
// a hung one soon frees the thread that asked.
inline constexpr int kCallTimeoutMs = 3000;

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Connection = std::unique_ptr<GDBusConnection, GObjectUnref>;

struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// An object on the accessibility bus: the application's bus name and the object's path.
struct ObjectRef {
    std::string name;
    std::string path;
    bool operator==(const ObjectRef&) const = default;
};

// The process's connection to the bus, joined on first use and again after it closed; none while
// no bus answers. GIO connections may be used from any thread at once.
Connection accessibility_bus();

// One call; its reply, or nothing when the call fails or the reply is not of `reply_type`.
Variant call(GDBusConnection* bus, const ObjectRef& object, const char* interface, const char* method,
             GVariant* arguments, const char* reply_type);

// One call of several sent at once.
struct Request {
    ObjectRef object;
    const char* interface;
    const char* method;
    GVariant* arguments;
    const char* reply_type;
};

// One of them made alone.
Variant call(GDBusConnection* bus, const Request& request);

// The calls, all sent before any reply is awaited: they cost the time of one round trip to the
// application rather than one each, which on a busy machine decides whether a lookup ends in time.
// Replies in the order of the calls, a failed call's null.
std::vector<Variant> call_all(GDBusConnection* bus, const std::vector<Request>& requests);

// Requests for common questions and the reading of their replies.
Request property_request(const ObjectRef& object, const char* interface, const char* property);
std::optional<std::string> string_in(const Variant& property_reply);
Request children_request(const ObjectRef& object);
std::vector<ObjectRef> objects_in(const Variant& reply);  // of "(a(so))"
Request extents_request(const ObjectRef& object, std::uint32_t coordinate_type);
std::optional<ScreenExtents> extents_in(const Variant& reply);
Request state_request(const ObjectRef& object);
bool has_state(const Variant& reply, std::uint32_t state);
Request role_request(const ObjectRef& object);
std::optional<std::uint32_t> role_in(const Variant& reply);

// The elements under `within` that have every one of `states` and, where `roles` names any, one of
// those roles, found by the application in one request, in the order of its tree; at most `count`
// of them (0: all). The reply as it came, for `objects_in`.
Variant matches(GDBusConnection* bus, const ObjectRef& within, std::initializer_list<std::uint32_t> states,
                std::initializer_list<std::uint32_t> roles, std::int32_t count);

std::optional<std::string> string_property(GDBusConnection* bus, const ObjectRef& object, const char* interface,
                                           const char* property);
std::vector<ObjectRef> children(GDBusConnection* bus, const ObjectRef& object);

}  // namespace zv::platform::atspi
