#include "platform/linux/element_tree.hpp"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "platform/linux/accessible_names.hpp"

namespace zv::platform {
namespace {

// How far elements without a place of their own are looked through, and how far above a piece the
// control it belongs to is looked for.
constexpr int kMaxLookThrough = 4;
constexpr int kMaxPieceDepth = 3;
// Deep enough for any real widget tree; stops a provider that reports an element as its own descendant.
constexpr int kMaxDepth = 128;

// The child of `parent` drawn at the point, the last drawn first; children without a place, and page
// tabs whose header is not at the point, are looked through. Where `parent`'s children were not
// read, `unread` is set.
std::optional<std::size_t> child_at(const ElementTree& tree, std::size_t parent, std::int32_t x, std::int32_t y,
                                    bool& unread, int look_through = 0) {
    const TreeElement& element = tree.elements[parent];
    if (!element.children_read) {
        unread = true;
        return std::nullopt;
    }
    for (auto it = element.children.rbegin(); it != element.children.rend(); ++it) {
        const TreeElement& child = tree.elements[*it];
        if (!child.shown) continue;
        if (child.extents && holds(*child.extents, x, y)) return *it;
        if ((!child.extents || child.holds_page) && look_through < kMaxLookThrough) {
            if (auto inner = child_at(tree, *it, x, y, unread, look_through + 1)) return inner;
        }
    }
    return std::nullopt;
}

// The texts the control shows besides its name: its text (not a value entered), what labels it,
// its parts' names (the label inside a button) and the clicked piece's name and text.
std::vector<std::string_view> shown_texts(const ElementTree& tree, const ControlAt& found) {
    const TreeElement& control = tree.elements[found.control];
    const TreeElement& piece = tree.elements[found.deepest];
    std::vector<std::string_view> shown;
    const auto add = [&shown](const std::optional<std::string>& text) {
        if (text) shown.push_back(*text);
    };
    if (!control.holds_value) add(control.text);
    add(control.label);
    for (std::size_t part : control.children) add(tree.elements[part].name);
    if (found.deepest != found.control) {
        add(piece.name);
        add(piece.text);
    }
    return shown;
}

std::optional<std::string> first_name(std::initializer_list<const std::optional<std::string>*> sources,
                                      std::span<const std::string_view> shown) {
    for (const auto* source : sources) {
        if (*source) {
            if (auto name = readable_name(**source, shown)) return name;
        }
    }
    return std::nullopt;
}

}  // namespace

bool holds(const ScreenExtents& extents, std::int32_t x, std::int32_t y) {
    return x >= extents.x && y >= extents.y && std::int64_t{x} < std::int64_t{extents.x} + extents.width &&
           std::int64_t{y} < std::int64_t{extents.y} + extents.height;
}

std::optional<ScreenExtents> common_part(const ScreenExtents& a, const ScreenExtents& b) {
    const std::int64_t left = std::max(a.x, b.x);
    const std::int64_t top = std::max(a.y, b.y);
    const std::int64_t right = std::min(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
    const std::int64_t bottom = std::min(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
    if (right <= left || bottom <= top) return std::nullopt;
    return ScreenExtents{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                         static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
}

void hide_undrawn_overlaps(ElementTree& tree, std::span<const DrawnAt> asked) {
    const auto parent_of = [&](const DrawnAt& answer) { return tree.elements[answer.element].parent; };
    for (const DrawnAt& answer : asked) {
        const bool sibling_drawn = std::ranges::any_of(asked, [&](const DrawnAt& other) {
            return other.drawn && other.element != answer.element && parent_of(other) == parent_of(answer);
        });
        if (answer.drawn || !sibling_drawn) continue;
        TreeElement& hidden = tree.elements[answer.element];
        hidden.shown = false;
        for (const std::size_t child : hidden.children) tree.elements[child].shown = false;
    }
}

std::optional<ControlAt> control_at(const ElementTree& tree, std::int32_t x, std::int32_t y) {
    if (tree.elements.empty() || !holds(tree.area, x, y)) return std::nullopt;
    std::size_t deepest = 0;
    bool unread = false;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        const auto child = child_at(tree, deepest, x, y, unread);
        if (!child) break;
        deepest = *child;
    }
    if (deepest == 0 && !tree.root_clickable) return std::nullopt;
    // A label, picture or box inside a control is that control.
    std::size_t at = deepest;
    for (int depth = 0; depth < kMaxPieceDepth && at != 0 && tree.elements[at].part == ElementPart::piece; ++depth) {
        at = tree.elements[at].parent;
        const TreeElement& above = tree.elements[at];
        if (above.holds_page && !(above.extents && holds(*above.extents, x, y))) break;
        if (above.part == ElementPart::control) return ControlAt{at, deepest, !unread};
    }
    return ControlAt{deepest, deepest, !unread};
}

AccessibleElement describe_control(const ElementTree& tree, const ControlAt& found) {
    const TreeElement& control = tree.elements[found.control];
    const TreeElement& piece = tree.elements[found.deepest];
    static const std::optional<std::string> none;
    AccessibleElement described;
    described.name = first_name(
        {&control.name, control.holds_value ? &none : &control.text, &control.label, &control.placeholder,
         found.deepest == found.control ? &none : &piece.name, found.deepest == found.control ? &none : &piece.text},
        shown_texts(tree, found));
    described.kind = control.kind;
    described.extents = control.extents;
    described.is_password = control.is_password;
    return described;
}

}  // namespace zv::platform
