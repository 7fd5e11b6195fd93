#pragma once
// Which presses become events, and their names. Pure functions of the press and the keys held.

#include <cstdint>
#include <optional>

#include "capture/hook_event.hpp"
#include "platform/input_hooks.hpp"

namespace zv::capture {

// A left or right button press as a click; every other mouse message gives nothing.
std::optional<HookEvent> click_event(std::uint32_t message, const platform::MouseInput& input);

// A key press of `vk_code` while `keys_down` are held. Enter, Tab and Esc count without Ctrl, Alt or
// Win; F1 to F12 with any modifiers; letters and digits with Ctrl, Alt or Win as "Ctrl+Alt+Win+X"
// (Shift never takes part in a name). Without modifiers and with `typed_text`, letters, digits,
// Space and Backspace are typed text.
std::optional<HookEvent> key_event(std::uint32_t vk_code, const platform::KeyStates& keys_down, bool typed_text);

}  // namespace zv::capture
