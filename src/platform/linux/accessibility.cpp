#include "platform/linux/accessibility.hpp"

#include <atspi/atspi.h>

#include <memory>
#include <mutex>
#include <utility>

namespace zv::platform {
namespace {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using Ref = std::unique_ptr<T, GObjectUnref>;

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

// Reports whether a libatspi call failed and releases the error it set.
class CallError {
public:
    CallError() = default;
    CallError(const CallError&) = delete;
    CallError& operator=(const CallError&) = delete;
    ~CallError() {
        if (error_ != nullptr) {
            g_error_free(error_);
        }
    }
    GError** out() { return &error_; }
    bool failed() const { return error_ != nullptr; }

private:
    GError* error_ = nullptr;
};

// The process's one libatspi connection. Its messages are dispatched on a main context of its own,
// and only by the caller holding the lock, so that a GTK main loop in this process never runs
// libatspi code at the same time as a lookup.
class Connection {
public:
    std::mutex lock;

    // Joins the accessibility bus unless already joined. The caller holds `lock`.
    bool ready() {
        if (context_ != nullptr) {
            return true;
        }
        // atspi_init gives up for good when no bus answers, and libatspi then aborts the process
        // on its next call: find a reachable bus before committing to it.
        if (atspi_get_a11y_bus() == nullptr || atspi_init() > 1) {
            return false;
        }
        context_ = g_main_context_new();
        atspi_set_main_context(context_);
        return true;
    }

    // Runs what the finished calls left queued (cache updates, idle clean-ups). The caller holds `lock`.
    void drain() {
        while (g_main_context_iteration(context_, FALSE)) {
        }
    }

private:
    GMainContext* context_ = nullptr;
};

// Never destroyed: lookup threads that outlive their callers may still use it while the process ends.
Connection& connection() {
    static auto* const instance = new Connection;
    return *instance;
}

// Runs `read` on the joined connection, one caller at a time.
template <typename Read>
std::optional<AccessibleElement> with_connection(Read read) {
    Connection& bus = connection();
    const std::lock_guard guard(bus.lock);
    if (!bus.ready()) {
        return std::nullopt;
    }
    // Changes announced since the last call update libatspi's cache before it is read, and what
    // this call leaves queued is run before the next caller comes.
    bus.drain();
    std::optional<AccessibleElement> element = read();
    bus.drain();
    return element;
}

ControlKind kind_of_role(AtspiRole role) {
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

Ref<AtspiAccessible> child_at(AtspiAccessible* parent, int index) {
    return Ref<AtspiAccessible>(atspi_accessible_get_child_at_index(parent, index, nullptr));
}

int child_count(AtspiAccessible* parent) {
    CallError error;
    const int count = atspi_accessible_get_child_count(parent, error.out());
    return error.failed() ? 0 : count;
}

bool has_state(AtspiAccessible* element, AtspiStateType state) {
    const Ref<AtspiStateSet> states(atspi_accessible_get_state_set(element));
    return states != nullptr && atspi_state_set_contains(states.get(), state);
}

// Calls `visit` with every top-level window of every application on the bus; stops when it
// returns true.
template <typename Visit>
void for_each_window(Visit visit) {
    const Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (desktop == nullptr) {
        return;
    }
    for (int a = 0, apps = child_count(desktop.get()); a < apps; ++a) {
        const Ref<AtspiAccessible> app = child_at(desktop.get(), a);
        for (int w = 0, windows = app ? child_count(app.get()) : 0; w < windows; ++w) {
            Ref<AtspiAccessible> window = child_at(app.get(), w);
            if (window != nullptr && visit(std::move(window))) {
                return;
            }
        }
    }
}

bool contains_point(AtspiAccessible* element, std::int32_t x, std::int32_t y) {
    const Ref<AtspiComponent> component(atspi_accessible_get_component_iface(element));
    return component != nullptr &&
           atspi_component_contains(component.get(), x, y, ATSPI_COORD_TYPE_SCREEN, nullptr);
}

// The shown window under the point. The tree does not tell which window lies on top, so the
// active window wins over the others, which are taken in tree order.
Ref<AtspiAccessible> window_at(std::int32_t x, std::int32_t y) {
    Ref<AtspiAccessible> found;
    for_each_window([&](Ref<AtspiAccessible> window) {
        if (!has_state(window.get(), ATSPI_STATE_SHOWING) || !contains_point(window.get(), x, y)) {
            return false;
        }
        const bool active = has_state(window.get(), ATSPI_STATE_ACTIVE);
        if (found == nullptr || active) {
            found = std::move(window);
        }
        return active;
    });
    return found;
}

// Deep enough for any real widget tree; stops a provider that reports an element as its own
// descendant.
constexpr int kMaxDepth = 128;

Ref<AtspiAccessible> deepest_at(Ref<AtspiAccessible> element, std::int32_t x, std::int32_t y) {
    for (int depth = 0; element != nullptr && depth < kMaxDepth; ++depth) {
        const Ref<AtspiComponent> component(atspi_accessible_get_component_iface(element.get()));
        if (component == nullptr) {
            break;
        }
        Ref<AtspiAccessible> child(atspi_component_get_accessible_at_point(
            component.get(), x, y, ATSPI_COORD_TYPE_SCREEN, nullptr));
        if (child == nullptr || child == element) {
            break;
        }
        element = std::move(child);
    }
    return element;
}

std::optional<std::string> read_name(AtspiAccessible* element) {
    CallError error;
    const std::unique_ptr<gchar, GFree> name(atspi_accessible_get_name(element, error.out()));
    if (error.failed() || name == nullptr) {
        return std::nullopt;
    }
    return std::string(name.get());
}

std::optional<ScreenExtents> read_extents(AtspiAccessible* element) {
    const Ref<AtspiComponent> component(atspi_accessible_get_component_iface(element));
    if (component == nullptr) {
        return std::nullopt;
    }
    CallError error;
    const std::unique_ptr<AtspiRect, GFree> rect(
        atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, error.out()));
    if (error.failed() || rect == nullptr) {
        return std::nullopt;
    }
    return ScreenExtents{rect->x, rect->y, rect->width, rect->height};
}

AccessibleElement describe(AtspiAccessible* element) {
    AccessibleElement described;
    described.name = read_name(element);
    described.extents = read_extents(element);
    CallError error;
    const AtspiRole role = atspi_accessible_get_role(element, error.out());
    if (!error.failed()) {
        described.kind = kind_of_role(role);
        described.is_password = role == ATSPI_ROLE_PASSWORD_TEXT;
    }
    return described;
}

// The focused element inside `window`, found by the application itself in one request.
Ref<AtspiAccessible> focused_in(AtspiAccessible* window) {
    const Ref<AtspiCollection> collection(atspi_accessible_get_collection_iface(window));
    if (collection == nullptr) {
        return nullptr;
    }
    const Ref<AtspiStateSet> focused(atspi_state_set_new(nullptr));
    atspi_state_set_add(focused.get(), ATSPI_STATE_FOCUSED);
    const Ref<AtspiMatchRule> rule(atspi_match_rule_new(focused.get(), ATSPI_Collection_MATCH_ALL, nullptr,
                                                        ATSPI_Collection_MATCH_NONE, nullptr,
                                                        ATSPI_Collection_MATCH_NONE, nullptr,
                                                        ATSPI_Collection_MATCH_NONE, FALSE));
    GArray* matches = atspi_collection_get_matches(collection.get(), rule.get(),
                                                   ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, nullptr);
    if (matches == nullptr) {
        return nullptr;
    }
    // Each match comes with a reference of its own; the first is kept.
    Ref<AtspiAccessible> first;
    for (guint i = 0; i < matches->len; ++i) {
        Ref<AtspiAccessible> match(g_array_index(matches, AtspiAccessible*, i));
        if (i == 0) {
            first = std::move(match);
        }
    }
    g_array_free(matches, TRUE);
    return first;
}

}  // namespace

std::optional<AccessibleElement> LinuxAccessibility::element_at(std::int32_t x, std::int32_t y) const {
    return with_connection([&]() -> std::optional<AccessibleElement> {
        const Ref<AtspiAccessible> element = deepest_at(window_at(x, y), x, y);
        if (element == nullptr) {
            return std::nullopt;
        }
        return describe(element.get());
    });
}

std::optional<AccessibleElement> LinuxAccessibility::focused_element() const {
    return with_connection([]() -> std::optional<AccessibleElement> {
        Ref<AtspiAccessible> focused;
        // Only the active window's widgets can hold the keyboard focus.
        for_each_window([&](Ref<AtspiAccessible> window) {
            if (has_state(window.get(), ATSPI_STATE_ACTIVE)) {
                focused = focused_in(window.get());
            }
            return focused != nullptr;
        });
        if (focused == nullptr) {
            return std::nullopt;
        }
        return describe(focused.get());
    });
}

}  // namespace zv::platform
