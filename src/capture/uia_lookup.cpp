/*
 * Asks the accessibility service for the element at a point or the focused control and turns the
 * reply into the recorder's words and rectangles. A timed lookup hands the question to a detached
 * thread and waits on a channel for its single answer. A missed answer becomes no element for a
 * point and a plain edit control for the focus.
 */
#include "capture/uia_lookup.hpp"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "capture/capture_texts.hpp"
#include "util/unicode_text.hpp"

namespace zv::capture {
namespace {

using platform::ControlKind;

// Documents share the general word with unknown kinds here; focused_control_of picks out documents
// before it calls this.
std::string_view control_type_word(ControlKind kind) {
    switch (kind) {
        case ControlKind::button: return texts::kButton;
        case ControlKind::check_box: return texts::kCheckBox;
        case ControlKind::combo_box: return texts::kComboBox;
        case ControlKind::edit: return texts::kEdit;
        case ControlKind::hyperlink: return texts::kHyperlink;
        case ControlKind::list_item: return texts::kListItem;
        case ControlKind::menu_item: return texts::kMenuItem;
        case ControlKind::tab_item: return texts::kTabItem;
        case ControlKind::text: return texts::kText;
        case ControlKind::document:
        case ControlKind::other: break;
    }
    return texts::kElement;
}

// Longer waits are cut to this, so that the deadline stays within the clock's range.
constexpr std::uint64_t kLongestWaitMs = 365ULL * 24 * 60 * 60 * 1000;

// Runs `body(sender)` on a new thread that is never joined and waits at most `timeout_ms` for what
// it sends. Nothing when no answer comes in time, the thread ends without one, or it cannot be
// started. A later answer goes into a channel nobody reads and is dropped.
template <typename T, typename Body>
std::optional<T> answer_within(std::uint64_t timeout_ms, Body body) {
    auto [sender, receiver] = make_channel<T>();
    try {
        // The thread may outlive this call, so it must own all it uses: body and sender are moved
        // in, and the body may hold no reference to the caller's locals. Joining instead would
        // bring back the wait for a hanging application.
        std::thread(std::move(body), std::move(sender)).detach();
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    auto answer = receiver.receive_for(std::chrono::milliseconds(std::min(timeout_ms, kLongestWaitMs)));
    if (!answer) {
        return std::nullopt;
    }
    return std::move(*answer);
}

std::optional<model::Rect> bounds_of(const std::optional<platform::ScreenExtents>& extents) {
    // Extents of 0 by 20, for example, give no bounds, so callers never get an empty rectangle.
    if (!extents || extents->width <= 0 || extents->height <= 0) {
        return std::nullopt;
    }
    return model::Rect{static_cast<double>(extents->x), static_cast<double>(extents->y),
                       static_cast<double>(extents->width), static_cast<double>(extents->height)};
}

std::optional<std::string> name_of(const std::optional<std::string>& name) {
    if (!name || util::trim_unicode_whitespace(*name).empty()) {
        return std::nullopt;
    }
    return name;
}

// Separates two gaps: an unread focus gives the edit fallback, while a control that was read but
// has no kind leaves the kind absent, which should_record_text_input refuses.
FocusedControl focused_control_of(const std::optional<platform::AccessibleElement>& focused) {
    if (!focused) {
        return FocusedControl{std::string(texts::kEdit), false};
    }
    FocusedControl control{std::nullopt, focused->is_password};
    if (focused->kind) {
        control.control_type =
            std::string(*focused->kind == ControlKind::document ? texts::kDocument : control_type_word(*focused->kind));
    }
    return control;
}

}  // namespace

// No result means that no element was found; an element with gaps still gives a result, with just
// the missing fields absent.
std::optional<UiaElementInfo> lookup_uia_element(const platform::Accessibility& accessibility, std::int32_t x,
                                                 std::int32_t y) {
    const std::optional<platform::AccessibleElement> element = accessibility.element_at(x, y);
    if (!element) {
        return std::nullopt;
    }
    UiaElementInfo info;
    info.bounds = bounds_of(element->extents);
    info.name = name_of(element->name);
    if (element->kind) {
        info.control_type = std::string(control_type_word(*element->kind));
    }
    info.is_password = element->is_password;
    return info;
}

void run_uia_lookup_thread(UiaAnswerSender sender, std::shared_ptr<const platform::Accessibility> accessibility,
                           std::int32_t x, std::int32_t y) {
    // An empty result is sent too, so the caller goes on at once instead of waiting out its time.
    // The pointer must not be null.
    sender.send(lookup_uia_element(*accessibility, x, y));
}

std::optional<UiaElementInfo> lookup_uia_element_with_timeout(
    std::shared_ptr<const platform::Accessibility> accessibility, std::int32_t x, std::int32_t y,
    std::uint64_t timeout_ms) {
    // Mutable because the body gives its captured pointer away, so it can serve one run only.
    auto body = [accessibility = std::move(accessibility), x, y](UiaAnswerSender sender) mutable {
        run_uia_lookup_thread(std::move(sender), std::move(accessibility), x, y);
    };
    // The outer optional tells whether an answer came, the inner one whether an element was found;
    // both kinds of nothing become one.
    return answer_within<std::optional<UiaElementInfo>>(timeout_ms, std::move(body)).value_or(std::nullopt);
}

FocusedControl lookup_focused_control_with_timeout(std::shared_ptr<const platform::Accessibility> accessibility,
                                                   std::uint64_t timeout_ms) {
    using Answer = std::optional<platform::AccessibleElement>;
    auto body = [accessibility = std::move(accessibility)](Sender<Answer> sender) {
        sender.send(accessibility->focused_element());
    };
    // The raw element crosses the channel and is translated here, so a time-out and an unreadable
    // focus reach the same fallback.
    return focused_control_of(answer_within<Answer>(timeout_ms, std::move(body)).value_or(std::nullopt));
}

}  // namespace zv::capture
