/*
 * Drives the one recording the application state can hold. Starting gathers a configuration from
 * the settings, the environment and the enforced policy, ends any earlier session and stores the
 * new one; pausing and resuming change the stored session in place. Ending first takes the session
 * out under its lock and only then joins its threads.
 */
#include "commands/recording/recording_commands.hpp"

#include <charconv>
#include <utility>

#include "capture/capture_targets.hpp"
#include "capture/input_hooks.hpp"
#include "capture/preview_border.hpp"
#include "commands/recording/recording_session.hpp"
#include "commands/recording/recording_texts.hpp"
#include "policy/enforced_policy.hpp"
#include "storage/recovery_session.hpp"

namespace zv::commands {
namespace {

// The clone is made while the lock is held, so the caller can go on using it after the lock is
// released.
model::AppSettings copy_settings(AppState& state) { return model::clone_app_settings(*state.current_settings.lock()); }

// Takes the session out of the state, so that its threads are stopped outside the lock.
std::shared_ptr<RecordingSession> take_session(AppState& state) {
    // Null is swapped in under the lock, so of two callers ending a recording at once, one gets
    // the session and the other gets null.
    return std::exchange(*state.active_recording.lock(), nullptr);
}

std::uint64_t control_lookup_ms(const platform::Environment& environment) {
    const auto text = environment.variable(recording_texts::kControlLookupVariable);
    std::uint64_t ms = 0;
    // Unset, unparsable, too large and zero values all fall back to the default of 300. Parsing
    // stops at the first non-digit, so "500ms" counts as 500.
    if (!text || std::from_chars(text->data(), text->data() + text->size(), ms).ec != std::errc{} || ms == 0)
        return recording_texts::kControlLookupMs;
    return ms;
}

RecordingConfig recording_config(AppState& state, const model::AppSettings& settings, std::string guide_id,
                                 model::CaptureScope scope, std::string mode) {
    auto config = recording_config_from(settings, std::move(guide_id), std::move(scope), std::move(mode));
    config.control_lookup_ms = control_lookup_ms(state.platform.environment);
    // Read from the registry at each start, so a changed policy applies from the next recording
    // on. An application named in both lists simply appears twice.
    auto enforced = policy::lookup_enforced_policy(state.platform.registry).enforcedExcludedApps;
    config.excluded_apps.insert(config.excluded_apps.end(), std::make_move_iterator(enforced.begin()),
                                std::make_move_iterator(enforced.end()));
    return config;
}

model::RecordingStatus status_of(const RecordingSession& session, std::string_view state) {
    // The steady clock keeps the duration independent of changes to the system time. Pausing does
    // not move started_at, so paused time counts too; 59.9 seconds are reported as 59.
    const auto elapsed = std::chrono::steady_clock::now() - session.started_at;
    return {std::string(state), session.guide_id, session.mode,
            static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()),
            session.step_count->load()};
}

// The lock is held to the end, so the session cannot be taken out and stopped between changing its
// flag, telling the hooks and reading the status.
model::RecordingStatus set_paused(AppState& state, bool paused) {
    auto session = state.active_recording.lock();
    if (!*session) return {};
    (*session)->paused = paused;
    if ((*session)->hook_thread) (*session)->hook_thread->session->set_paused(paused);
    return status_of(**session, paused ? model::kRecordingStatePaused : model::kRecordingStateRecording);
}

}  // namespace

Result<model::RecordingStatus, std::string> start_recording(std::shared_ptr<platform::AppHandle> app, AppState& state,
                                                            std::string guide_id, model::CaptureScope scope,
                                                            std::string mode) {
    capture::hide_capture_preview_border(state.platform.preview_border);  // not to be recorded
    const model::AppSettings settings = copy_settings(state);
    const bool hide_icons = settings.hide_desktop_icons_while_recording;
    if (hide_icons) capture::set_desktop_icons_visible(state.platform.windows, false);
    // The old session's hooks and worker end before the new ones start: no input goes to both.
    if (auto running = take_session(state)) stop_recording_session(std::move(*running));

    // Filled before guide_id and mode are moved into the configuration below; it copies both.
    model::RecordingStatus status{std::string(model::kRecordingStateRecording), guide_id, mode, 0, 0};
    auto session = start_recording_session(
        recording_config(state, settings, std::move(guide_id), std::move(scope), std::move(mode)), state.vault_handle,
        std::move(app), state.platform);
    if (!session) {
        // A failed start brings back the icons hidden above, but the earlier recording stays
        // ended.
        if (hide_icons) capture::set_desktop_icons_visible(state.platform.windows, true);
        return unexpected(std::move(session).error());
    }
    *state.active_recording.lock() = std::make_shared<RecordingSession>(std::move(*session));
    return status;
}

model::RecordingStatus pause_recording(AppState& state) { return set_paused(state, true); }

model::RecordingStatus resume_recording(AppState& state) { return set_paused(state, false); }

model::RecordingStopResult stop_recording(AppState& state) {
    if (state.current_settings.lock()->hide_desktop_icons_while_recording) {
        capture::set_desktop_icons_visible(state.platform.windows, true);
    }
    model::RecordingStopResult result;
    if (auto running = take_session(state)) {
        // The session is moved out of its shared pointer, which leaves a null stop_flag behind, so
        // the destructor of what remains does not stop it a second time.
        auto stopped = stop_recording_session(std::move(*running));
        result = {std::move(stopped.guide_id), stopped.recorded_steps};
    }
    // Locked only after the worker has been joined: the worker holds the same vault handle, and
    // waiting for it with this lock held could block both. The removal also runs when no recording
    // was active, is skipped without an open vault, and its failure does not change the result.
    auto vault = state.vault_handle->lock();
    if (vault->has_value()) static_cast<void>(storage::remove_recovery_session(**vault));
    return result;
}

// Returns after the worker is joined. A repeated call finds null and does nothing.
void end_recording_at_exit(AppState& state) {
    if (auto running = take_session(state)) stop_recording_session(std::move(*running));
}

}  // namespace zv::commands
