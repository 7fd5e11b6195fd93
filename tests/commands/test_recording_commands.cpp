/*
 * Drives the recording commands from start to stop, with fixture objects standing in for keyboard
 * input, windows, the registry and the application shell. A typical test starts a recording,
 * presses keys through the input object, waits for the matching events, stops, and reads the new
 * steps back from the stored guide. The wait matters because a step may not be recorded yet when
 * the key call returns. Other tests cover commands without a recording, a second start, a failed
 * start and an exclusion set by policy.
 */
#include "commands/recording/recording_session.hpp"
#include "platform/input_hooks.hpp"
#include "policy/enforced_policy.hpp"
#include "recording_fixture.hpp"
#include "storage/recovery_session.hpp"

namespace zv::commands {
namespace {

using platform::Answer;
namespace vk = platform::virtual_key;

constexpr std::uint64_t kIconView = 0x51;
const std::string kIdle = R"({"state":"idle","guideId":null,"mode":null,"elapsedSeconds":0,"stepCount":0})";
const std::string kFullScreen = R"({"kind":"full_screen","displayId":"display-1"})";
// Stopping with nothing running is a success with an empty id, not an error.
const std::string kNothingStopped = R"({"guideId":"","recordedSteps":0})";

class RecordingCommandsTest : public RecordingTest {
protected:
    void SetUp() override {
        RecordingTest::SetUp();
        state_ = &start_unlocked();
        guide = store_guide_with_items(*state_);
        windows.icon_view = kIconView;
    }
    // Ends a recording that a failed assertion left running, while the base fixture is still
    // intact. It does no harm after a normal stop, since stopping twice is allowed.
    void TearDown() override {
        call("stop_recording");
        RecordingTest::TearDown();
    }

    Answer start_recording(const std::string& guide_id) {
        return call("start_recording",
                    R"({"guideId":")" + guide_id + R"(","scope":)" + kFullScreen + R"(,"mode":"how_to"})");
    }
    // Call this before start_recording, because the icons are hidden during the start. The
    // settings lock is released on return, before the next command.
    void hide_icons_while_recording() {
        auto settings = state_->current_settings.lock();
        settings->hide_desktop_icons_while_recording = true;
    }
    // Takes the guide as it was before recording: its item count marks where the new steps begin
    // in the stored guide. A copy loaded after the recording would leave nothing to return.
    std::vector<model::StepItem> steps_of(const model::GuideDocument& recorded_into) {
        return new_steps(stored_guide(*state_, recorded_into.guide_id), recorded_into.items.size());
    }

    // Set in SetUp from the reference that start_unlocked returns; not owned here.
    AppState* state_ = nullptr;
    model::GuideDocument guide;
};

TEST_F(RecordingCommandsTest, StartPauseResumeAndStopReportTheSessionAndRemoveTheRecoveryCopy) {
    EXPECT_EQ(start_recording(guide.guide_id),
              Answer::success(R"({"state":"recording","guideId":")" + guide.guide_id +
                              R"(","mode":"how_to","elapsedSeconds":0,"stepCount":0})"));
    EXPECT_EQ(border.calls, std::vector<std::optional<platform::WindowRect>>{std::nullopt});  // hidden first
    EXPECT_EQ(ocr.prepared, 1);  // the recogniser starts loading with the recording
    // Function key codes are consecutive, so F1 + 4 is F5, the key expected in the first step
    // below.
    input.key_down(vk::kF1 + 4);
    // The recovery copy and the step count of 1 are checked only after this event, or they could
    // be read too early.
    ASSERT_EQ(shell.app->wait_for_events(1), 1u);
    EXPECT_TRUE(storage::has_recovery_session(**state_->vault_handle->lock()));

    // The first element spells out std::pair so that the list's type can be deduced; the second is
    // converted to it.
    for (const auto& [command, state] : {std::pair("pause_recording", "paused"), {"resume_recording", "recording"}}) {
        const json::Value status = ok_value(call(command));
        EXPECT_EQ(text_at(status, "state"), state);
        EXPECT_EQ(text_at(status, "guideId"), guide.guide_id);
        EXPECT_EQ(text_at(status, "mode"), "how_to");
        EXPECT_TRUE(at(status, "elapsedSeconds").is<std::uint64_t>());  // whole seconds, however slow the machine
        // Pausing and resuming add no step, so the count stays at the one key pressed so far.
        EXPECT_EQ(at(status, "stepCount"), json::Value(std::uint64_t{1}));
        // Compares the session's own flag with the reported state. The string_view makes this a
        // comparison of text; two plain char pointers would be compared by address.
        EXPECT_EQ((*state_->active_recording.lock())->hook_thread->session->paused(),
                  std::string_view(state) == "paused");
    }
    input.key_down('S', platform::KeyStates().set(vk::kControl));
    // The count runs from the start of the test, so the second key is awaited as 2, not 1.
    ASSERT_EQ(shell.app->wait_for_events(2), 2u);

    EXPECT_EQ(call("stop_recording"), Answer::success(R"({"guideId":")" + guide.guide_id + R"(","recordedSteps":2})"));
    EXPECT_FALSE(input.installed());
    EXPECT_FALSE(storage::has_recovery_session(**state_->vault_handle->lock()));
    const auto steps = steps_of(guide);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].action.keys, "F5");
    EXPECT_EQ(steps[1].action.keys, "Ctrl+S");
    // After a stop, the status falls back to idle and no longer names the guide.
    EXPECT_EQ(call("pause_recording"), Answer::success(kIdle));
}

TEST_F(RecordingCommandsTest, WithoutARecordingTheCommandsAnswerIdleAndStopStillCleansUp) {
    hide_icons_while_recording();
    // Puts a recovery copy in place with no recording behind it, so that stop has something to
    // remove.
    ASSERT_TRUE(storage::store_recovery_session(**state_->vault_handle->lock(), guide));
    EXPECT_EQ(call("pause_recording"), Answer::success(kIdle));
    EXPECT_EQ(call("resume_recording"), Answer::success(kIdle));
    EXPECT_EQ(call("stop_recording"), Answer::success(kNothingStopped));
    EXPECT_FALSE(storage::has_recovery_session(**state_->vault_handle->lock()));
    // The single entry comes from stop, which shows the icons even though nothing hid them in this
    // test; pause and resume leave them alone.
    EXPECT_EQ(windows.shown_calls, (std::vector<std::pair<std::uint64_t, bool>>{{kIconView, true}}));
}

TEST_F(RecordingCommandsTest, SecondStartEndsTheFirstRecordingBeforeItsOwnHooks) {
    model::GuideDocument second = fixtures::make_sample_guide();
    // The sample needs its own id, so that steps landing in the wrong guide can be told apart.
    second.guide_id = "second-guide";
    ASSERT_TRUE(storage::store_guide(**state_->vault_handle->lock(), second, clock));

    ASSERT_TRUE(start_recording(guide.guide_id).ok);
    ASSERT_TRUE(start_recording(second.guide_id).ok);
    // Pressed once after both starts. If the first recording's hooks were still active, its guide
    // would gain a step or a second event would appear.
    input.key_down(vk::kEscape);
    ASSERT_EQ(shell.app->wait_for_events(1), 1u);
    EXPECT_EQ(call("stop_recording"), Answer::success(R"({"guideId":"second-guide","recordedSteps":1})"));
    EXPECT_TRUE(steps_of(guide).empty());
    EXPECT_EQ(steps_of(second).size(), 1u);
    EXPECT_EQ(shell.app->events.size(), 1u);
}

TEST_F(RecordingCommandsTest, FailedStartKeepsNoSessionAndShowsTheIconsAgain) {
    hide_icons_while_recording();
    // Makes hook registration fail; the detail text must reappear after the prefix in the answer.
    input.failure = platform::InputHookError{platform::InputHookKind::Keyboard, "access denied"};
    EXPECT_EQ(start_recording(guide.guide_id), Answer::failure("キーボードフック登録失敗: access denied"));
    EXPECT_EQ(*state_->active_recording.lock(), nullptr);
    // The order counts: the icons are hidden before the hooks are registered, so the failure path
    // has to show them again.
    EXPECT_EQ(windows.shown_calls,
              (std::vector<std::pair<std::uint64_t, bool>>{{kIconView, false}, {kIconView, true}}));
}

TEST_F(RecordingCommandsTest, AdministratorsExcludedApplicationsJoinTheUsersOwn) {
    // Written before the start, so that the policy is in place when the recording begins.
    registry.set_sz(platform::RegistryHive::LocalMachine, policy::kPolicyKeyPath, "EnforcedExcludedApps",
                    "Notepad.exe");
    ASSERT_TRUE(start_recording(guide.guide_id).ok);
    input.key_down(vk::kF1);
    ASSERT_EQ(shell.app->wait_for_events(1), 1u);
    call("stop_recording");
    const auto steps = steps_of(guide);
    // An excluded application still yields a step; only its picture is replaced.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].captures[0].width, 960u);  // the placeholder of an excluded application
}

}  // namespace
}  // namespace zv::commands
