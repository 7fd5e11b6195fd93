#pragma once
// What the input hooks send to the recording worker: a click, a named key, or, while typed text is
// wanted, one typed character or a Backspace.

#include <cstdint>
#include <string>
#include <variant>

#include "capture/channel.hpp"

namespace zv::capture {

namespace hook_event {

struct Click {
    std::int32_t x = 0;  // desktop pixels
    std::int32_t y = 0;
    std::string button;  // "left_click" or "right_click": the action type of the step
    bool operator==(const Click&) const = default;
};

struct Key {
    std::string name;  // e.g. "Enter", "F4", "Ctrl+Alt+K"
    bool operator==(const Key&) const = default;
};

struct Char {
    char32_t ch = 0;
    bool operator==(const Char&) const = default;
};

struct Backspace {
    bool operator==(const Backspace&) const = default;
};

}  // namespace hook_event

using HookEvent = std::variant<hook_event::Click, hook_event::Key, hook_event::Char, hook_event::Backspace>;
using HookEventSender = Sender<HookEvent>;
using HookEventReceiver = Receiver<HookEvent>;

}  // namespace zv::capture
