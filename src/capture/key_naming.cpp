#include "capture/key_naming.hpp"

#include <string>

#include "capture/capture_texts.hpp"

namespace zv::capture {

namespace vk = platform::virtual_key;

namespace {

bool is_letter(std::uint32_t code) { return code >= vk::kA && code < vk::kA + 26; }
bool is_digit(std::uint32_t code) { return code >= vk::k0 && code < vk::k0 + 10; }

// "Ctrl+Alt+Win" for the modifiers held, in that order; empty when none is.
std::string modifier_prefix(const platform::KeyStates& keys) {
    std::string prefix;
    const auto add = [&](bool down, std::string_view name) {
        if (!down) return;
        if (!prefix.empty()) prefix += texts::kKeyJoiner;
        prefix += name;
    };
    add(keys[vk::kControl], texts::kCtrl);
    add(keys[vk::kAlt], texts::kAlt);
    add(keys[vk::kLeftWin] || keys[vk::kRightWin], texts::kWin);
    return prefix;
}

HookEvent key(std::string name) { return hook_event::Key{std::move(name)}; }

std::optional<HookEvent> typed_text_event(std::uint32_t code, const platform::KeyStates& keys) {
    if (code == vk::kBackspace) return hook_event::Backspace{};
    if (code == vk::kSpace) return hook_event::Char{U' '};
    if (is_digit(code)) return hook_event::Char{code};
    if (is_letter(code)) return hook_event::Char{keys[vk::kShift] ? code : code - vk::kA + U'a'};
    return std::nullopt;
}

}  // namespace

std::optional<HookEvent> click_event(std::uint32_t message, const platform::MouseInput& input) {
    if (message == platform::input_message::kLeftButtonDown) {
        return hook_event::Click{input.x, input.y, std::string(texts::kLeftClick)};
    }
    if (message == platform::input_message::kRightButtonDown) {
        return hook_event::Click{input.x, input.y, std::string(texts::kRightClick)};
    }
    return std::nullopt;
}

std::optional<HookEvent> key_event(std::uint32_t vk_code, const platform::KeyStates& keys_down, bool typed_text) {
    const std::string modifiers = modifier_prefix(keys_down);
    if (modifiers.empty()) {
        if (vk_code == vk::kReturn) return key(std::string(texts::kEnter));
        if (vk_code == vk::kTab) return key(std::string(texts::kTab));
        if (vk_code == vk::kEscape) return key(std::string(texts::kEsc));
    }
    if (vk_code >= vk::kF1 && vk_code <= vk::kF12) {
        return key(std::string(texts::kFunctionKeyPrefix) + std::to_string(vk_code - vk::kF1 + 1));
    }
    if (!modifiers.empty()) {
        if (!is_letter(vk_code) && !is_digit(vk_code)) return std::nullopt;
        return key(modifiers + std::string(texts::kKeyJoiner) + static_cast<char>(vk_code));
    }
    if (!typed_text) return std::nullopt;
    return typed_text_event(vk_code, keys_down);
}

}  // namespace zv::capture
