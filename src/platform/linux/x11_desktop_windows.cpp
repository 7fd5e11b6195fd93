#include "platform/linux/x11_desktop_windows.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <span>

#include "platform/linux/x11_connection.hpp"

namespace zv::platform {

namespace {

enum AtomIndex {
    kActiveWindow,
    kClientListStacking,
    kWmName,
    kWmPid,
    kWindowType,
    kTypeDesktop,
    kTypeTooltip,
    kUtf8,
    kWmState,
    kWmTransientFor,
    kAtomCount
};

constexpr std::array<const char*, kAtomCount> kAtomNames = {
    "_NET_ACTIVE_WINDOW",          "_NET_CLIENT_LIST_STACKING",   "_NET_WM_NAME", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_TOOLTIP", "UTF8_STRING",  "WM_STATE",    "WM_TRANSIENT_FOR",
};

// How deep below a top-level window (a window manager's frame) its application's window is looked
// for: frames nest the client one or two levels down.
constexpr int kMaxFrameDepth = 4;

// How many popups are followed to the window they belong to: a submenu belongs to its menu.
constexpr int kMaxPopupDepth = 8;

// Longest property read, in 32-bit units: room for a long title or a long window list.
constexpr long kMaxPropertyUnits = 1 << 16;

struct PropertyData {
    unsigned char* data = nullptr;
    ~PropertyData() {
        if (data) XFree(data);
    }
};

class X11Session {
public:
    X11Session() : display_(open_x11_connection()) {
        if (!display_) return;
        root_ = DefaultRootWindow(display_.get());
        XInternAtoms(display_.get(), const_cast<char**>(kAtomNames.data()), kAtomCount, False, atoms_.data());
        int event_base = 0, error_base = 0;
        has_shapes_ = XShapeQueryExtension(display_.get(), &event_base, &error_base);
    }

    bool connected() const { return display_ != nullptr; }
    Display* display() const { return display_.get(); }
    Window root() const { return root_; }

    // The 32-bit items of a property of `type` (windows, atoms, cardinals).
    std::vector<unsigned long> items(Window window, AtomIndex property, Atom type) const {
        std::vector<unsigned long> result;
        read(window, atoms_[property], type, [&](int format, std::span<const unsigned char> bytes) {
            if (format != 32) return;
            // Xlib hands 32-bit items over as C longs.
            const auto* values = reinterpret_cast<const unsigned long*>(bytes.data());
            result.assign(values, values + bytes.size() / sizeof(unsigned long));
        });
        return result;
    }

    std::optional<unsigned long> first_item(Window window, AtomIndex property, Atom type) const {
        auto values = items(window, property, type);
        if (values.empty()) return std::nullopt;
        return values.front();
    }

    // _NET_WM_NAME, else (absent or empty) WM_NAME, Latin-1 when its type says so.
    std::string title(Window window) const {
        std::optional<std::string> title;
        read(window, atoms_[kWmName], atoms_[kUtf8], [&](int format, std::span<const unsigned char> bytes) {
            if (format == 8) title.emplace(bytes.begin(), bytes.end());
        });
        if (title && !title->empty()) return *title;
        std::string fallback;
        read(window, XA_WM_NAME, AnyPropertyType, [&](int format, std::span<const unsigned char> bytes, Atom type) {
            if (format != 8) return;
            if (type == XA_STRING) {
                for (unsigned char c : bytes) append_latin1(fallback, c);
            } else {
                fallback.assign(bytes.begin(), bytes.end());
            }
        });
        return fallback;
    }

    DesktopWindow describe(Window window) const {
        DesktopWindow info;
        info.id = window;
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display(), window, &attributes)) {
            info.visible = attributes.map_state == IsViewable;
            info.rect = rect_of(window, attributes);
        }
        info.title = title(window);
        info.process_id = process_of(window);
        // A window manager's frame is the child of the root window that holds the application's window.
        if (const auto top_level = top_level_of(window); top_level && *top_level != window) {
            if (XGetWindowAttributes(display(), *top_level, &attributes)) info.frame = rect_of(*top_level, attributes);
        }
        return info;
    }

    std::uint32_t process_of(Window window) const {
        return static_cast<std::uint32_t>(first_item(window, kWmPid, XA_CARDINAL).value_or(0));
    }

    // The window that `window` belongs to where it is a popup, a window that no window manager handles
    // (a menu, a popover, a drop-down list): the one it is transient for, else the topmost window of
    // its program that the window manager lists; the window itself otherwise.
    Window owner_of(Window window) const {
        for (int depth = 0; depth < kMaxPopupDepth && is_popup(window); ++depth) {
            const auto owner = first_item(window, kWmTransientFor, XA_WINDOW);
            if (!owner || *owner == None) return topmost_listed_of(process_of(window)).value_or(window);
            window = *owner;
        }
        return window;
    }

    bool is_of_type(Window window, AtomIndex type) const {
        const auto types = items(window, kWindowType, XA_ATOM);
        return std::ranges::find(types, atoms_[type]) != types.end();
    }

    bool is_desktop_type(Window window) const { return is_of_type(window, kTypeDesktop); }

    // The ancestor of `window` that is a child of the root window; none for the root itself.
    std::optional<Window> top_level_of(Window window) const {
        while (window != root_) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display(), window, &root, &parent, &children, &count)) return std::nullopt;
            if (children) XFree(children);
            if (parent == root_) return window;
            window = parent;
        }
        return std::nullopt;
    }

    // The top-level window that a click at root point (x, y) goes to: the topmost child of the root
    // window that is shown, takes input, and whose shape (where it has one) covers the point. A
    // tooltip there is passed over: it vanishes as the pointer moves onto it, and the click goes on.
    std::optional<Window> top_level_at(std::int32_t x, std::int32_t y) const {
        const auto stacking = children();
        for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
            // The place first, in one round trip: most windows lie elsewhere.
            Window root = 0;
            int left = 0, top = 0;
            unsigned width = 0, height = 0, border_width = 0, depth = 0;
            if (!XGetGeometry(display(), *it, &root, &left, &top, &width, &height, &border_width, &depth)) continue;
            // The position is that of the border's outer corner; the shapes are relative to the inside.
            const std::int64_t inside_x = std::int64_t{x} - left - border_width;
            const std::int64_t inside_y = std::int64_t{y} - top - border_width;
            const std::int64_t border = border_width;
            if (inside_x < -border || inside_y < -border || inside_x >= width + border || inside_y >= height + border) {
                continue;
            }
            XWindowAttributes a{};
            if (!XGetWindowAttributes(display(), *it, &a) || a.map_state != IsViewable || a.c_class == InputOnly) {
                continue;
            }
            if (shape_holds(*it, ShapeBounding, inside_x, inside_y) &&
                shape_holds(*it, ShapeInput, inside_x, inside_y) && !is_of_type(*it, kTypeTooltip)) {
                return *it;
            }
        }
        return std::nullopt;
    }

    // The application's own window in a top-level window: the first window below it that carries
    // WM_STATE, which a window manager sets on the windows it manages; the window itself when it
    // carries it or none does (a menu or other window no manager frames).
    Window client_of(Window top_level) const {
        std::vector<unsigned long> level{top_level};
        for (int depth = 0; depth <= kMaxFrameDepth && !level.empty(); ++depth) {
            std::vector<unsigned long> next;
            for (Window window : level) {
                if (!items(window, kWmState, atoms_[kWmState]).empty()) return window;
                const auto below = children(window);
                next.insert(next.end(), below.begin(), below.end());
            }
            level = std::move(next);
        }
        return top_level;
    }

    // Children of `window` (the root window by default), bottom of the stacking order first.
    std::vector<unsigned long> children(std::optional<Window> window = std::nullopt) const {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::vector<unsigned long> result;
        if (XQueryTree(display(), window.value_or(root_), &root, &parent, &children, &count) && children) {
            result.assign(children, children + count);
        }
        if (children) XFree(children);
        return result;
    }

private:
    std::optional<WindowRect> rect_of(Window window, const XWindowAttributes& attributes) const {
        int x = 0, y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display(), window, root_, 0, 0, &x, &y, &child)) return std::nullopt;
        return WindowRect{x, y, static_cast<std::uint32_t>(attributes.width),
                          static_cast<std::uint32_t>(attributes.height)};
    }

    bool is_popup(Window window) const {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display(), window, &attributes) && attributes.override_redirect;
    }

    std::optional<Window> topmost_listed_of(std::uint32_t process_id) const {
        if (process_id == 0) return std::nullopt;
        const auto stacking = items(root_, kClientListStacking, XA_WINDOW);
        for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
            if (process_of(*it) == process_id) return *it;
        }
        return std::nullopt;
    }

    // Whether the window's shape of `kind` holds the point (relative to the window's inside). A
    // window without such a shape, or a display without the extension, holds every point of it.
    bool shape_holds(Window window, int kind, std::int64_t x, std::int64_t y) const {
        if (!has_shapes_) return true;
        int count = 0;
        int ordering = 0;
        XRectangle* rects = XShapeGetRectangles(display(), window, kind, &count, &ordering);
        bool held = false;
        for (int i = 0; i < count && !held; ++i) {
            held = x >= rects[i].x && y >= rects[i].y && x < rects[i].x + rects[i].width &&
                   y < rects[i].y + rects[i].height;
        }
        if (rects) XFree(rects);
        return held;
    }

    static void append_latin1(std::string& out, unsigned char c) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }

    template <typename Use>
    void read(Window window, Atom property, Atom type, Use use) const {
        if (property == None) return;
        Atom actual_type = None;
        int format = 0;
        unsigned long count = 0, bytes_after = 0;
        PropertyData property_data;
        if (XGetWindowProperty(display(), window, property, 0, kMaxPropertyUnits, False, type, &actual_type, &format,
                               &count, &bytes_after, &property_data.data) != Success ||
            actual_type == None || !property_data.data) {
            return;
        }
        const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
        std::span<const unsigned char> bytes(property_data.data, count * unit);
        if constexpr (std::is_invocable_v<Use, int, std::span<const unsigned char>, Atom>) {
            use(format, bytes, actual_type);
        } else {
            use(format, bytes);
        }
    }

    X11Connection display_;
    Window root_ = 0;
    std::array<Atom, kAtomCount> atoms_{};
    bool has_shapes_ = false;
};

// The desktop-type window that is `top_level` or one of its direct children.
std::optional<std::uint64_t> find_desktop_view_window(const X11Session& session, Window top_level) {
    if (session.is_desktop_type(top_level)) return top_level;
    for (Window child : session.children(top_level)) {
        if (session.is_desktop_type(child)) return child;
    }
    return std::nullopt;
}

}  // namespace

class X11DesktopWindows::Session : public X11Session {};

X11DesktopWindows::X11DesktopWindows() = default;
X11DesktopWindows::~X11DesktopWindows() = default;

const X11DesktopWindows::Session* X11DesktopWindows::session() const {
    if (session_ == nullptr) {
        auto opened = std::make_unique<Session>();
        if (!opened->connected()) return nullptr;
        session_ = std::move(opened);
    }
    return session_.get();
}

std::optional<DesktopWindow> X11DesktopWindows::foreground_window() const {
    const std::lock_guard lock(mutex_);
    const Session* session = this->session();
    if (session == nullptr) return std::nullopt;
    const auto active = session->first_item(session->root(), kActiveWindow, XA_WINDOW);
    if (active && *active != None) return session->describe(*active);
    Window focus = None;
    int revert_to = 0;
    XGetInputFocus(session->display(), &focus, &revert_to);
    if (focus == None || focus == PointerRoot) return std::nullopt;
    const auto top_level = session->top_level_of(focus);
    if (!top_level) return std::nullopt;
    return session->describe(*top_level);
}

std::vector<DesktopWindow> X11DesktopWindows::top_level_windows() const {
    const std::lock_guard lock(mutex_);
    const Session* session = this->session();
    if (session == nullptr) return {};
    auto stacking = session->items(session->root(), kClientListStacking, XA_WINDOW);
    if (stacking.empty()) stacking = session->children();
    std::vector<DesktopWindow> windows;
    windows.reserve(stacking.size());
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) windows.push_back(session->describe(*it));
    return windows;
}

std::optional<DesktopWindow> X11DesktopWindows::window_at(std::int32_t x, std::int32_t y) const {
    const std::lock_guard lock(mutex_);
    const Session* session = this->session();
    if (session == nullptr) return std::nullopt;
    const auto top_level = session->top_level_at(x, y);
    if (!top_level) return std::nullopt;
    return session->describe(session->client_of(*top_level));
}

std::optional<DesktopWindow> X11DesktopWindows::application_window_at(std::int32_t x, std::int32_t y) const {
    const std::lock_guard lock(mutex_);
    const Session* session = this->session();
    if (session == nullptr) return std::nullopt;
    const auto top_level = session->top_level_at(x, y);
    if (!top_level) return std::nullopt;
    return session->describe(session->owner_of(session->client_of(*top_level)));
}

std::optional<std::uint64_t> X11DesktopWindows::desktop_icon_view() const {
    const std::lock_guard lock(mutex_);
    const Session* session = this->session();
    if (session == nullptr) return std::nullopt;
    // The whole tree, not the window manager's list: a hidden view drops out of that list.
    for (Window top_level : session->children()) {
        if (auto view = find_desktop_view_window(*session, top_level)) return view;
    }
    return std::nullopt;
}

std::optional<std::string> X11DesktopWindows::process_image_path(std::uint32_t process_id) const {
    if (process_id == 0) return std::nullopt;
    std::error_code error;
    auto target = std::filesystem::read_symlink("/proc/" + std::to_string(process_id) + "/exe", error);
    if (error) return std::nullopt;
    return target.string();
}

void X11DesktopWindows::set_window_shown(std::uint64_t window_id, bool shown) {
    const std::lock_guard lock(mutex_);
    const Session* session = this->session();
    if (session == nullptr) return;
    if (shown) {
        XMapWindow(session->display(), window_id);
    } else {
        XUnmapWindow(session->display(), window_id);
    }
    XSync(session->display(), False);
}

}  // namespace zv::platform
