#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <vector>

#include "capture/input_hooks.hpp"
#include "support/fake_input_hooks.hpp"
#include "support/hang_guard.hpp"

namespace zv::capture {
namespace {

namespace vk = platform::virtual_key;
namespace msg = platform::input_message;
using hook_event::Backspace;
using hook_event::Char;
using hook_event::Click;
using hook_event::Key;

platform::KeyStates held(std::initializer_list<std::uint32_t> keys) {
    platform::KeyStates states;
    for (auto key : keys) states.set(key);
    return states;
}

// Everything the channel holds now.
std::vector<HookEvent> drain(HookEventReceiver& receiver) {
    std::vector<HookEvent> events;
    while (auto event = receiver.receive_for(std::chrono::milliseconds(0))) events.push_back(std::move(*event));
    return events;
}

// A started hook thread on a fake desktop, stopped at the end of the test.
class HookThreadTest : public testing::Test {
protected:
    void SetUp() override {
        auto started = start_hook_thread(source, session);
        ASSERT_TRUE(started) << started.error();
        handle.emplace(std::move(*started));
    }
    void TearDown() override {
        if (handle) stop_hook_thread(std::move(*handle));
    }

    test::FakeInputSource source;
    std::pair<HookEventSender, HookEventReceiver> channel = make_channel<HookEvent>();
    HookEventReceiver& events = channel.second;
    std::shared_ptr<HookSession> session = std::make_shared<HookSession>(std::move(channel.first), false);
    std::optional<HookThreadHandle> handle;
};

struct Press {
    std::uint32_t message;
    std::uint32_t code;  // virtual key, or the x of a button press (y is x + 1)
    platform::KeyStates held;
};

struct NamingCase {
    const char* name;
    bool typed_text;
    bool paused;
    std::vector<Press> presses;
    std::vector<HookEvent> expected;
};

using HookNamingTest = HookThreadTest;

TEST_F(HookNamingTest, EveryPressIsNamedAsTheTableSays) {
    const auto key = [](std::uint32_t code, platform::KeyStates keys = {}) { return Press{msg::kKeyDown, code, keys}; };
    const std::uint32_t ctrl = vk::kControl, alt = vk::kAlt, shift = vk::kShift, win = vk::kLeftWin;
    const std::vector<NamingCase> cases = {
        {"Ctrl+Shift+S drops Shift", false, false, {key('S', held({ctrl, shift}))}, {Key{"Ctrl+S"}}},
        {"F-keys with any modifier",
         false,
         false,
         {key(vk::kF1 + 3, held({alt})), key(vk::kF1 + 3, held({ctrl})), key(vk::kF1), key(vk::kF12)},
         {Key{"F4"}, Key{"F4"}, Key{"F1"}, Key{"F12"}}},
        {"Enter, Tab, Esc only without Ctrl/Alt/Win",
         false,
         false,
         {key(vk::kReturn, held({shift})), key(vk::kTab), key(vk::kEscape), key(vk::kReturn, held({ctrl})),
          key(vk::kTab, held({win})), key(vk::kTab, held({alt}))},
         {Key{"Enter"}, Key{"Tab"}, Key{"Esc"}}},
        {"modifiers in fixed order",
         false,
         false,
         {key('E', held({win})), key('4', held({alt})), key('K', held({win, alt, ctrl})),
          key('K', held({vk::kRightWin}))},
         {Key{"Win+E"}, Key{"Alt+4"}, Key{"Ctrl+Alt+Win+K"}, Key{"Win+K"}}},
        {"other keys under a modifier give nothing",
         false,
         false,
         {key(vk::kSpace, held({ctrl})), key(vk::kNumpad0 + 1, held({ctrl})), key(vk::kOther, held({alt}))},
         {}},
        {"Alt presses arrive as system keys",
         false,
         false,
         {Press{msg::kSysKeyDown, 'S', held({alt})}},
         {Key{"Alt+S"}}},
        {"key releases give nothing", false, false, {Press{msg::kKeyUp, vk::kReturn, {}}}, {}},
        {"auto-repeat gives one event per key-down",
         false,
         false,
         {key(vk::kReturn), key(vk::kReturn), key(vk::kReturn)},
         {Key{"Enter"}, Key{"Enter"}, Key{"Enter"}}},
        {"typed text",
         true,
         false,
         {key('A'), key('A', held({shift})), key('1', held({shift})), key(vk::kSpace), key(vk::kBackspace)},
         {Char{U'a'}, Char{U'A'}, Char{U'1'}, Char{U' '}, Backspace{}}},
        {"keypad and punctuation are not typed text", true, false, {key(vk::kNumpad0 + 1), key(vk::kOther)}, {}},
        {"no typed text unless wanted", false, false, {key('A'), key(vk::kSpace), key(vk::kBackspace)}, {}},
        {"clicks: left and right only",
         false,
         false,
         {Press{msg::kLeftButtonDown, 10, {}}, Press{msg::kLeftButtonDown, 10, {}},
          Press{msg::kRightButtonDown, static_cast<std::uint32_t>(-20), {}}, Press{msg::kMiddleButtonDown, 1, {}},
          Press{msg::kWheel, 1, {}}, Press{msg::kExtraButtonDown, 1, {}}},
         {Click{10, 11, "left_click"}, Click{10, 11, "left_click"}, Click{-20, -19, "right_click"}}},
        {"paused: nothing at all", true, true, {key(vk::kReturn), key('A'), Press{msg::kLeftButtonDown, 5, {}}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session->set_typed_text(c.typed_text);
        session->set_paused(c.paused);
        for (const auto& press : c.presses) {
            if (press.message >= msg::kLeftButtonDown) {
                const auto x = static_cast<std::int32_t>(press.code);
                mouse_hook_proc(*session, press.message, platform::MouseInput{x, x + 1});
            } else {
                keyboard_hook_proc(*session, press.message, platform::KeyboardInput{press.code, press.held});
            }
        }
        EXPECT_EQ(drain(events), c.expected);
    }
}

TEST_F(HookThreadTest, TheMessageLoopDeliversInputInOrder) {
    source.click(msg::kLeftButtonDown, 3, 4);
    source.key_down(vk::kEscape);
    std::vector<HookEvent> received;
    for (int i = 0; i < 2; ++i) {
        auto event = events.receive_for(zv::test::kHangGuard);
        ASSERT_TRUE(event);
        received.push_back(std::move(*event));
    }
    EXPECT_EQ(received, (std::vector<HookEvent>{Click{3, 4, "left_click"}, Key{"Esc"}}));
}

TEST_F(HookThreadTest, AfterStopNothingIsSentAndTheRecordingHasNoSenderLeft) {
    stop_hook_thread(std::move(*handle));
    handle.reset();
    EXPECT_FALSE(source.installed());
    // A hook still firing after the stop finds no sender in its session.
    keyboard_hook_proc(*session, msg::kKeyDown, platform::KeyboardInput{vk::kReturn, {}});
    mouse_hook_proc(*session, msg::kLeftButtonDown, platform::MouseInput{1, 1});
    auto next = events.receive_for(zv::test::kHangGuard);
    ASSERT_FALSE(next);
    EXPECT_EQ(next.error(), ReceiveError::Disconnected);
}

TEST_F(HookThreadTest, ANewStartDeliversToItsOwnSessionAndClearsPause) {
    session->set_paused(true);
    auto [sender, receiver] = make_channel<HookEvent>();
    stop_hook_thread(std::move(*handle));
    auto next = std::make_shared<HookSession>(std::move(sender), false);
    next->set_paused(true);
    auto restarted = start_hook_thread(source, next);
    ASSERT_TRUE(restarted);
    handle.emplace(std::move(*restarted));
    EXPECT_FALSE(next->paused());
    source.key_down(vk::kTab);
    source.wait_until_delivered();
    EXPECT_EQ(drain(receiver), std::vector<HookEvent>{Key{"Tab"}});
    EXPECT_EQ(events.receive_for(std::chrono::seconds(0)).error(), ReceiveError::Disconnected);
}

TEST(HookThreadStart, FailedHooksGiveTheirTextsAndLeaveNothingInstalled) {
    struct Case {
        platform::InputHookKind hook;
        const char* text;
    };
    for (const auto& c : {Case{platform::InputHookKind::Mouse, "マウスフック登録失敗: no display"},
                          Case{platform::InputHookKind::Keyboard, "キーボードフック登録失敗: no display"}}) {
        test::FakeInputSource source;
        source.failure = platform::InputHookError{c.hook, "no display"};
        auto session = std::make_shared<HookSession>(make_channel<HookEvent>().first, false);
        auto started = start_hook_thread(source, session);
        ASSERT_FALSE(started);
        EXPECT_EQ(started.error(), c.text);
        EXPECT_FALSE(source.installed());
    }
}

}  // namespace
}  // namespace zv::capture
