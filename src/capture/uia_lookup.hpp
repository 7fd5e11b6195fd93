#pragma once
// The control under the pointer and the control with the keyboard focus, read from the desktop's
// accessibility tree for the recorder. Each timed lookup runs on a thread of its own, so a hanging
// application costs the caller no more than its time-out.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "capture/channel.hpp"
#include "model/geometry.hpp"
#include "platform/accessibility.hpp"

namespace zv::capture {

struct UiaElementInfo {
    std::optional<model::Rect> bounds;  // screen pixels; only with a positive width and height
    std::optional<std::string> name;    // untrimmed; only when it holds more than white space
    std::optional<std::string> control_type;  // "Button", "Edit", ... or "Element"
    bool is_password = false;
    bool operator==(const UiaElementInfo&) const = default;
};

using UiaAnswerSender = Sender<std::optional<UiaElementInfo>>;

// The element at screen point (x, y), read on the calling thread.
std::optional<UiaElementInfo> lookup_uia_element(const platform::Accessibility& accessibility, std::int32_t x,
                                                 std::int32_t y);

// The same on a thread of its own, waiting at most `timeout_ms` milliseconds; a later answer is
// dropped. The thread keeps `accessibility` alive for as long as it runs.
std::optional<UiaElementInfo> lookup_uia_element_with_timeout(
    std::shared_ptr<const platform::Accessibility> accessibility, std::int32_t x, std::int32_t y,
    std::uint64_t timeout_ms);

// The body of that thread: looks up the point and sends the answer.
void run_uia_lookup_thread(UiaAnswerSender sender, std::shared_ptr<const platform::Accessibility> accessibility,
                           std::int32_t x, std::int32_t y);

// What typed text goes into: the kind word of the focused control ("Document" for a document,
// otherwise as for `control_type`) and whether it is a password field.
struct FocusedControl {
    std::optional<std::string> control_type;
    bool is_password = false;
    bool operator==(const FocusedControl&) const = default;
};

// The focused control, waiting at most `timeout_ms` milliseconds. When the focus cannot be read in
// time, the answer is the one used without any lookup: an "Edit" control that is no password field.
// Ask while the characters are typed, not at the key that ends them: by the time that key is
// handled the focus may already have moved on.
FocusedControl lookup_focused_control_with_timeout(std::shared_ptr<const platform::Accessibility> accessibility,
                                                   std::uint64_t timeout_ms);

}  // namespace zv::capture
