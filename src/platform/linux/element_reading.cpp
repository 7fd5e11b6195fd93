#include "platform/linux/element_reading.hpp"

#include <atspi/atspi-constants.h>

#include <algorithm>
#include <map>
#include <ranges>
#include <string_view>
#include <utility>

#include "platform/linux/accessible_names.hpp"

namespace zv::platform::atspi {
namespace {

// A container with more children than this (a long list or table) is asked for its child at the
// point instead: reading every row would cost more than the whole lookup may.
constexpr std::size_t kMaxChildrenRead = 64;
// Bounds what one reading holds, whatever the window.
constexpr std::size_t kMaxElements = 600;
constexpr int kMaxDepth = 64;
// How much larger than the popover a popup may be (a popover's arrow, part of its shadow), and how far
// inside it the popover may begin.
constexpr std::int32_t kMaxPopoverMargin = 16;
// The attribute in which toolkits tell the hint an empty entry shows.
constexpr std::string_view kPlaceholderAttribute = "placeholder-text";

bool is_whole_control(std::uint32_t role) {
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
bool is_piece(std::uint32_t role) {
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

// Elements whose text is what the user entered or chose, never a name; a password field's is never read.
bool holds_value(std::uint32_t role) {
    switch (role) {
        case ATSPI_ROLE_ENTRY:
        case ATSPI_ROLE_TEXT:
        case ATSPI_ROLE_PASSWORD_TEXT:
        case ATSPI_ROLE_SPIN_BUTTON:
        case ATSPI_ROLE_SLIDER:
        case ATSPI_ROLE_DOCUMENT_TEXT:
        case ATSPI_ROLE_EDITBAR:
        case ATSPI_ROLE_TERMINAL: return true;
        default: return false;
    }
}

ControlKind kind_of_role(std::uint32_t role) {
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

ObjectRef object_of(const TreeElement& element) { return ObjectRef{element.bus_name, element.path}; }

std::size_t add_child(ElementTree& tree, std::size_t parent, ObjectRef object) {
    TreeElement child;
    child.bus_name = std::move(object.name);
    child.path = std::move(object.path);
    child.parent = parent;
    tree.elements.push_back(std::move(child));
    tree.elements[parent].children.push_back(tree.elements.size() - 1);
    tree.elements[parent].children_read = true;
    return tree.elements.size() - 1;
}

// The element that labels each element of a reading, where one does (by the element's index).
using Labellers = std::map<std::size_t, ObjectRef>;

// The questions about an element asked in every reading: its place, state, role, name and relations.
constexpr std::size_t kFactQuestions = 5;

void ask_facts(std::vector<Request>& requests, const ObjectRef& object, const Placement& placement) {
    requests.push_back(extents_request(object, placement.coordinates));
    requests.push_back(state_request(object));
    requests.push_back(role_request(object));
    requests.push_back(property_request(object, kAccessible, "Name"));
    requests.push_back({object, kAccessible, "GetRelationSet", nullptr, "(a(ua(so)))"});
}

std::optional<ObjectRef> labelled_by_in(const Variant& reply) {
    std::optional<ObjectRef> labeller;
    if (reply == nullptr) return labeller;
    GVariantIter* relations = nullptr;
    g_variant_get(reply.get(), "(a(ua(so)))", &relations);
    guint32 type = 0;
    GVariantIter* objects = nullptr;
    while (g_variant_iter_loop(relations, "(ua(so))", &type, &objects)) {
        const gchar* name = nullptr;
        const gchar* path = nullptr;
        while (g_variant_iter_loop(objects, "(&s&o)", &name, &path)) {
            if (type == ATSPI_RELATION_LABELLED_BY && !labeller) labeller = ObjectRef{name, path};
        }
    }
    g_variant_iter_free(relations);
    return labeller;
}

// Takes the replies to `ask_facts` for the element at `index`.
void take_facts(ElementTree& tree, Labellers& labellers, std::size_t index, const Variant* replies,
                const Placement& placement) {
    TreeElement& element = tree.elements[index];
    element.extents = extents_in(replies[0]);
    if (element.extents) {
        element.extents->x += placement.dx;
        element.extents->y += placement.dy;
    }
    element.shown = has_state(replies[1], placement.shown_state);
    if (const auto role = role_in(replies[2])) {
        element.kind = kind_of_role(*role);
        element.part = is_whole_control(*role) ? ElementPart::control
                       : is_piece(*role)       ? ElementPart::piece
                                               : ElementPart::other;
        element.is_password = *role == ATSPI_ROLE_PASSWORD_TEXT;
        // A menu of a toolkit that places elements within their window is a popover, drawn in a
        // popup window of its own: never part of the window it is kept under.
        if (*role == ATSPI_ROLE_MENU && placement.coordinates == ATSPI_COORD_TYPE_WINDOW) element.shown = false;
        element.holds_value = holds_value(*role);
        element.holds_page = *role == ATSPI_ROLE_PAGE_TAB;
    }
    element.name = string_in(replies[3]);
    if (auto labeller = labelled_by_in(replies[4])) labellers[index] = std::move(*labeller);
}

// The facts of each element, all asked at once.
void read_facts(GDBusConnection* bus, ElementTree& tree, Labellers& labellers, const std::vector<std::size_t>& elements,
                const Placement& placement) {
    std::vector<Request> requests;
    for (std::size_t index : elements) ask_facts(requests, object_of(tree.elements[index]), placement);
    const std::vector<Variant> replies = call_all(bus, requests);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        take_facts(tree, labellers, elements[i], &replies[kFactQuestions * i], placement);
    }
}

// A question to the element about the point (x, y), asked in the coordinates the toolkit places it
// by: its child at the point (GetAccessibleAtPoint) or whether it is drawn there (Contains: GTK 4
// answers no for a widget it does not show, whatever rectangle it reports for it, and yes for a
// shown page at a point between its children, where the point lookup finds nothing).
Request point_request(const TreeElement& element, const Placement& placement, const char* method,
                      const char* reply_type, std::int32_t x, std::int32_t y) {
    return {object_of(element), kComponent, method,
            g_variant_new("(iiu)", x - placement.dx, y - placement.dy, placement.coordinates), reply_type};
}

bool bool_in(const Variant& reply) {
    gboolean value = FALSE;
    g_variant_get(reply.get(), "(b)", &value);
    return value != FALSE;
}

std::optional<ObjectRef> object_in(const Variant& reply) {
    if (reply == nullptr) return std::nullopt;
    const gchar* name = nullptr;
    const gchar* path = nullptr;
    g_variant_get(reply.get(), "((&s&o))", &name, &path);
    if (std::string_view(path) == "/org/a11y/atspi/null") return std::nullopt;
    return ObjectRef{name, path};
}

// An element the toolkit is asked whether it draws, and the point inside it where it is asked.
struct DrawnQuestion {
    std::size_t element = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// One level of a reading: its elements and, in a toolkit whose states do not tell a hidden element
// (GTK 4 keeps a stack's hidden pages visible), the elements of the level above that overlap a
// sibling: whether the toolkit draws those is asked with this level's questions.
struct Level {
    std::vector<std::size_t> elements;
    std::vector<DrawnQuestion> overlapping;
};

// The shown elements of `level` whose rectangles overlap a sibling's where the reading reaches, each
// asked at the reading's point where that lies in the element, else in the middle of the part of
// the element that the reading covers.
std::vector<DrawnQuestion> overlapping(const ElementTree& tree, const std::vector<std::size_t>& level, std::int32_t x,
                                       std::int32_t y) {
    std::vector<std::optional<ScreenExtents>> parts_read;
    for (const std::size_t index : level) {
        const TreeElement& element = tree.elements[index];
        const bool readable = index != 0 && element.shown && element.extents;
        parts_read.push_back(readable ? common_part(*element.extents, tree.area) : std::nullopt);
    }
    const auto parent = [&](std::size_t i) { return tree.elements[level[i]].parent; };
    std::vector<DrawnQuestion> questions;
    // Siblings come one after another in a level.
    for (std::size_t first = 0, end = 0; first < level.size(); first = end) {
        while (end < level.size() && parent(end) == parent(first)) ++end;
        for (std::size_t i = first; i < end; ++i) {
            const auto& part = parts_read[i];
            const bool overlaps =
                part && std::ranges::any_of(std::views::iota(first, end), [&](std::size_t j) {
                    return j != i && parts_read[j] &&
                           common_part(*tree.elements[level[i]].extents, *tree.elements[level[j]].extents);
                });
            if (!overlaps) continue;
            if (holds(*part, x, y)) {
                questions.push_back({level[i], x, y});
            } else {
                questions.push_back({level[i], part->x + part->width / 2, part->y + part->height / 2});
            }
        }
    }
    return questions;
}

// Reads the facts of the elements of the level and, in the same round trip to the application,
// their children and whether the toolkit draws the overlapping elements of the level above, whose
// children are this level's; returns the next level: the children of the elements to look into
// (shown, and within the tree's area or without a place of their own) and the overlapping elements
// of this level.
Level read_level(GDBusConnection* bus, ElementTree& tree, Labellers& labellers, const Level& level,
                 const Placement& placement, std::int32_t x, std::int32_t y) {
    std::vector<Request> requests;
    for (std::size_t index : level.elements) {
        const ObjectRef object = object_of(tree.elements[index]);
        ask_facts(requests, object, placement);
        requests.push_back(children_request(object));
    }
    for (const DrawnQuestion& question : level.overlapping) {
        requests.push_back(
            point_request(tree.elements[question.element], placement, "Contains", "(b)", question.x, question.y));
    }
    const std::vector<Variant> replies = call_all(bus, requests);
    const std::size_t drawn_replies = (kFactQuestions + 1) * level.elements.size();
    for (std::size_t i = 0; i < level.elements.size(); ++i) {
        take_facts(tree, labellers, level.elements[i], &replies[(kFactQuestions + 1) * i], placement);
    }
    std::vector<DrawnAt> drawn;
    for (std::size_t i = 0; i < level.overlapping.size(); ++i) {
        // An element that could not be asked tells nothing either way.
        if (const Variant& reply = replies[drawn_replies + i]; reply != nullptr) {
            drawn.push_back({level.overlapping[i].element, bool_in(reply)});
        }
    }
    hide_undrawn_overlaps(tree, drawn);
    Level next;
    std::vector<std::size_t> crowded;
    for (std::size_t i = 0; i < level.elements.size(); ++i) {
        const std::size_t index = level.elements[i];
        const Variant* reply = &replies[(kFactQuestions + 1) * i];
        const TreeElement& element = tree.elements[index];
        // A page tab's page lies beside its header.
        if (index != 0 &&
            (!element.shown || (element.extents && !element.holds_page && !common_part(*element.extents, tree.area)))) {
            continue;
        }
        if (reply[kFactQuestions] == nullptr) continue;
        std::vector<ObjectRef> found = objects_in(reply[kFactQuestions]);
        if (found.size() > kMaxChildrenRead || tree.elements.size() + found.size() > kMaxElements) {
            crowded.push_back(index);
            continue;
        }
        tree.elements[index].children_read = true;
        for (ObjectRef& child : found) next.elements.push_back(add_child(tree, index, std::move(child)));
    }
    if (!crowded.empty()) {
        // The child of each at the point, as the toolkit's own point lookup tells it.
        requests.clear();
        for (std::size_t parent : crowded) {
            requests.push_back(point_request(tree.elements[parent], placement, "GetAccessibleAtPoint", "((so))", x, y));
        }
        const std::vector<Variant> found = call_all(bus, requests);
        for (std::size_t i = 0; i < crowded.size(); ++i) {
            tree.elements[crowded[i]].children_read = true;
            if (auto child = object_in(found[i])) {
                next.elements.push_back(add_child(tree, crowded[i], std::move(*child)));
            }
        }
        // Of these containers only the point was read.
        tree.area = ScreenExtents{x, y, 1, 1};
    }
    if (placement.shown_state != ATSPI_STATE_SHOWING) next.overlapping = overlapping(tree, level.elements, x, y);
    return next;
}

std::optional<std::string> text_in(const Variant& reply) {
    if (reply == nullptr) return std::nullopt;
    const gchar* text = nullptr;
    g_variant_get(reply.get(), "(&s)", &text);
    return std::string(text);
}

// The value of one of an element's attributes, from the reply to GetAttributes.
std::optional<std::string> attribute_in(const Variant& reply, std::string_view attribute) {
    if (reply == nullptr) return std::nullopt;
    const Variant attributes(g_variant_get_child_value(reply.get(), 0));
    const gchar* value = nullptr;
    if (!g_variant_lookup(attributes.get(), std::string(attribute).c_str(), "&s", &value)) return std::nullopt;
    return std::string(value);
}

// For the controls, the elements that hold a value and the innermost elements in the area that
// have no name of their own (those a click can name): the text they show, or for an element that
// holds a value (which is never read, a password least of all) the hint it shows while empty, and
// the name of the element that labels them, all asked at once.
void read_other_names(GDBusConnection* bus, ElementTree& tree, const Labellers& labellers) {
    std::vector<Request> requests;
    std::vector<std::size_t> asked;
    // The window itself (or a popup's place) is never named so.
    for (std::size_t i = 1; i < tree.elements.size(); ++i) {
        const TreeElement& element = tree.elements[i];
        if (!element.shown || !element.extents || !common_part(*element.extents, tree.area) ||
            (element.part != ElementPart::control && !element.holds_value && !element.children.empty()) ||
            readable_name(element.name.value_or(""))) {
            continue;
        }
        if (element.holds_value) {
            requests.push_back({object_of(element), kAccessible, "GetAttributes", nullptr, "(a{ss})"});
        } else {
            requests.push_back({object_of(element), kText, "GetText", g_variant_new("(ii)", 0, -1), "(s)"});
        }
        if (const auto labeller = labellers.find(i); labeller != labellers.end()) {
            requests.push_back(property_request(labeller->second, kAccessible, "Name"));
        }
        asked.push_back(i);
    }
    const std::vector<Variant> replies = call_all(bus, requests);
    std::size_t next = 0;
    for (const std::size_t index : asked) {
        TreeElement& element = tree.elements[index];
        if (element.holds_value) {
            element.placeholder = attribute_in(replies[next++], kPlaceholderAttribute);
        } else {
            element.text = text_in(replies[next++]);
        }
        if (labellers.contains(index)) element.label = string_in(replies[next++]);
    }
}

bool inside(const ScreenExtents& inner, const ScreenExtents& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           std::int64_t{inner.x} + inner.width <= std::int64_t{outer.x} + outer.width &&
           std::int64_t{inner.y} + inner.height <= std::int64_t{outer.y} + outer.height;
}

// Whether `element`, reported under the control at `control`, is a popover shown in `popup`.
bool is_popover_of(const ScreenExtents& element, const ScreenExtents& control, const ScreenExtents& popup) {
    const auto within_margin = [](std::int64_t difference) {
        return difference >= 0 && difference <= kMaxPopoverMargin;
    };
    return !inside(element, control) && within_margin(std::int64_t{element.x} - control.x) &&
           within_margin(std::int64_t{element.y} - control.y) &&
           within_margin(std::int64_t{popup.width} - element.width) &&
           within_margin(std::int64_t{popup.height} - element.height);
}

}  // namespace

std::optional<Popover> find_popover(GDBusConnection* bus, const ObjectRef& window, const ScreenExtents& popup) {
    // Each element to look at with the place of the element it was found under.
    std::vector<std::pair<ObjectRef, std::optional<ScreenExtents>>> level{{window, std::nullopt}};
    std::size_t looked_at = 0;
    for (int depth = 0; depth < kMaxDepth && !level.empty() && looked_at < kMaxElements; ++depth) {
        looked_at += level.size();
        std::vector<Request> requests;
        for (const auto& [object, control] : level) {
            requests.push_back(extents_request(object, ATSPI_COORD_TYPE_WINDOW));
            requests.push_back(state_request(object));
            requests.push_back(children_request(object));
        }
        const std::vector<Variant> replies = call_all(bus, requests);
        std::vector<std::pair<ObjectRef, std::optional<ScreenExtents>>> next;
        for (std::size_t i = 0; i < level.size(); ++i) {
            const auto extents = extents_in(replies[3 * i]);
            if (depth > 0 && !has_state(replies[3 * i + 1], ATSPI_STATE_VISIBLE)) continue;
            const auto& control = level[i].second;
            if (extents && control && is_popover_of(*extents, *control, popup)) {
                // Its elements lie where the control lies in the window's reports, moved into the popup.
                return Popover{level[i].first, Placement{ATSPI_COORD_TYPE_WINDOW, popup.x - control->x,
                                                         popup.y - control->y, ATSPI_STATE_VISIBLE}};
            }
            std::vector<ObjectRef> children = objects_in(replies[3 * i + 2]);
            if (children.size() > kMaxChildrenRead) continue;
            for (ObjectRef& child : children) next.emplace_back(std::move(child), extents);
        }
        level = std::move(next);
    }
    return std::nullopt;
}

ElementTree read_elements(GDBusConnection* bus, const ObjectRef& window, const ScreenExtents& window_extents,
                          const Placement& placement, const ScreenExtents& area, std::int32_t x, std::int32_t y) {
    ElementTree tree;
    tree.area = area;
    TreeElement root;
    root.bus_name = window.name;
    root.path = window.path;
    tree.elements.push_back(std::move(root));
    Labellers labellers;
    Level level{{0}, {}};
    for (int depth = 0; depth < kMaxDepth && !(level.elements.empty() && level.overlapping.empty()); ++depth) {
        level = read_level(bus, tree, labellers, level, placement, x, y);
    }
    tree.elements[0].extents = window_extents;
    tree.elements[0].shown = true;
    read_other_names(bus, tree, labellers);
    return tree;
}

ElementTree read_menu_items(GDBusConnection* bus, const ObjectRef& window, const ScreenExtents& popup) {
    ElementTree tree;
    tree.area = popup;
    tree.root_clickable = false;
    // The shown menu items of every kind.
    const Variant reply = matches(bus, window, {ATSPI_STATE_SHOWING},
                                  {ATSPI_ROLE_MENU_ITEM, ATSPI_ROLE_CHECK_MENU_ITEM, ATSPI_ROLE_RADIO_MENU_ITEM,
                                   ATSPI_ROLE_MENU, ATSPI_ROLE_TEAROFF_MENU_ITEM},
                                  0);
    if (reply == nullptr) return tree;
    TreeElement shown_menu;
    shown_menu.bus_name = window.name;
    shown_menu.extents = popup;
    shown_menu.shown = true;
    tree.elements.push_back(std::move(shown_menu));
    std::vector<std::size_t> items;
    for (ObjectRef& item : objects_in(reply)) items.push_back(add_child(tree, 0, std::move(item)));
    Labellers labellers;
    read_facts(bus, tree, labellers, items, Placement{ATSPI_COORD_TYPE_SCREEN, 0, 0, ATSPI_STATE_SHOWING});
    // Only the items this popup shows: a menu bar's titles and the items of the menu that opened a
    // sub-menu lie elsewhere.
    std::erase_if(tree.elements[0].children, [&](std::size_t index) {
        const auto& extents = tree.elements[index].extents;
        return !extents || !inside(*extents, popup);
    });
    // A menu just opened may not have placed its items yet: then nothing of it counts as read.
    tree.elements[0].children_read = !tree.elements[0].children.empty();
    for (std::size_t index : items) tree.elements[index].children_read = true;
    read_other_names(bus, tree, labellers);
    return tree;
}

AccessibleElement read_element(GDBusConnection* bus, const ObjectRef& element) {
    ElementTree tree;
    TreeElement only;
    only.bus_name = element.name;
    only.path = element.path;
    tree.elements.push_back(std::move(only));
    Labellers labellers;
    read_facts(bus, tree, labellers, {0}, Placement{ATSPI_COORD_TYPE_SCREEN, 0, 0, ATSPI_STATE_SHOWING});
    const TreeElement& read = tree.elements.front();
    return AccessibleElement{read.name, read.kind, read.extents, read.is_password};
}

}  // namespace zv::platform::atspi
