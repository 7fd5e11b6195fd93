#pragma once
// Input hooks without a desktop: the test feeds presses, which the running message loop hands to the
// hook procedures on its own thread, in order. Installing can be made to fail.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "platform/input_hooks.hpp"

namespace zv::test {

class FakeInputSource final : public platform::InputSource {
public:
    struct Mouse {
        std::uint32_t message;
        platform::MouseInput input;
    };
    struct Keyboard {
        std::uint32_t message;
        platform::KeyboardInput input;
    };
    using Input = std::variant<Mouse, Keyboard>;

    std::optional<platform::InputHookError> failure;  // install fails with it while set

    Result<std::shared_ptr<platform::InputHooks>, platform::InputHookError> install(
        platform::InputProcedures procedures) override;

    // Queues input for the installed hooks; dropped when none are installed.
    void feed(Input input);
    void click(std::uint32_t message, std::int32_t x, std::int32_t y) { feed(Mouse{message, {x, y}}); }
    void key_down(std::uint32_t vk_code, platform::KeyStates held = {}) {
        feed(Keyboard{platform::input_message::kKeyDown, {vk_code, held}});
    }

    // Blocks until the installed hooks have handed every input fed so far to the hook procedures, as
    // a real hook has before the input goes on; returns at once when no hooks are installed.
    void wait_until_delivered();

    // Whether hooks are installed now (they are removed when the hook thread lets them go).
    bool installed() const { return !current_.expired(); }

private:
    class Hooks;
    std::weak_ptr<Hooks> current_;
};

}  // namespace zv::test
