#pragma once
// Low-level input hooks: every button and key press of the desktop, whichever application receives
// it, handed to two procedures on the thread that runs the hooks' message loop. The hooks only
// observe: the input still reaches its application.

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "util/result.hpp"

namespace zv::platform {

// Message codes of the low-level hooks.
namespace input_message {
inline constexpr std::uint32_t kKeyDown = 0x100;
inline constexpr std::uint32_t kKeyUp = 0x101;
inline constexpr std::uint32_t kSysKeyDown = 0x104;  // a key pressed while Alt is down
inline constexpr std::uint32_t kSysKeyUp = 0x105;
inline constexpr std::uint32_t kLeftButtonDown = 0x201;
inline constexpr std::uint32_t kRightButtonDown = 0x204;
inline constexpr std::uint32_t kMiddleButtonDown = 0x207;
inline constexpr std::uint32_t kWheel = 0x20A;
inline constexpr std::uint32_t kExtraButtonDown = 0x20B;
inline constexpr std::uint32_t kHorizontalWheel = 0x20E;
}  // namespace input_message

// Virtual-key codes: one code per key, whatever the keyboard layout's shift level.
namespace virtual_key {
inline constexpr std::uint32_t kBackspace = 0x08;
inline constexpr std::uint32_t kTab = 0x09;
inline constexpr std::uint32_t kReturn = 0x0D;
inline constexpr std::uint32_t kShift = 0x10;
inline constexpr std::uint32_t kControl = 0x11;
inline constexpr std::uint32_t kAlt = 0x12;
inline constexpr std::uint32_t kEscape = 0x1B;
inline constexpr std::uint32_t kSpace = 0x20;
inline constexpr std::uint32_t k0 = 0x30;  // to k0 + 9
inline constexpr std::uint32_t kA = 0x41;  // to kA + 25
inline constexpr std::uint32_t kLeftWin = 0x5B;
inline constexpr std::uint32_t kRightWin = 0x5C;
inline constexpr std::uint32_t kNumpad0 = 0x60;  // to kNumpad0 + 9
inline constexpr std::uint32_t kF1 = 0x70;        // to kF1 + 11
inline constexpr std::uint32_t kF12 = 0x7B;
inline constexpr std::uint32_t kOther = 0xFF;  // a key with no code of its own
}  // namespace virtual_key

using KeyStates = std::bitset<256>;  // indexed by virtual-key code: set while the key is down

// The point of a button press, in desktop pixels.
struct MouseInput {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct KeyboardInput {
    std::uint32_t vk_code = 0;
    KeyStates keys_down;  // the keyboard as it was just before this key changed
};

// The procedures the hooks call, on the thread running the message loop, each bound to whatever
// context its caller needs. They must return quickly.
struct InputProcedures {
    std::function<void(std::uint32_t message, const MouseInput& input)> mouse;
    std::function<void(std::uint32_t message, const KeyboardInput& input)> keyboard;
};

// Installed hooks; destroying the object removes them.
class InputHooks {
public:
    virtual ~InputHooks() = default;
    // Calls the procedures for each input until post_quit(); runs on the thread that installed them.
    virtual void run_message_loop() = 0;
    // Ends the message loop; from any thread. A quit posted before the loop starts ends it at once.
    virtual void post_quit() = 0;
};

enum class InputHookKind { Mouse, Keyboard };

struct InputHookError {
    InputHookKind hook;       // the hook that could not be installed; none remains installed
    std::string description;  // the system's own words for it
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Installs the mouse hook, then the keyboard hook, for the whole desktop.
    virtual Result<std::shared_ptr<InputHooks>, InputHookError> install(InputProcedures procedures) = 0;
};

}  // namespace zv::platform
