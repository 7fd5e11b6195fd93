#pragma once
// One running recording: the input-hook thread, the worker thread that stores the steps, and the
// stop flag and step counter they share. The application state holds at most one.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "capture/input_hooks.hpp"
#include "commands/app_state.hpp"
#include "commands/recording_texts.hpp"
#include "commands/recording_worker.hpp"
#include "model/export_options.hpp"
#include "platform/shell.hpp"
#include "util/result.hpp"

namespace zv::commands {

// What a recording is started with: its arguments and a copy of the settings of that moment.
struct RecordingConfig {
    std::string guide_id;
    std::string mode;  // only reported back by the status
    std::string guide_language;
    std::vector<std::string> excluded_apps;
    std::string excluded_app_mode;
    model::CaptureScope scope;
    bool auto_highlight_uia = true;
    bool capture_short_text_input = false;
    std::uint64_t control_lookup_ms = recording_texts::kControlLookupMs;
};

class RecordingSession {
public:
    RecordingSession() = default;
    RecordingSession(RecordingSession&&) noexcept = default;
    RecordingSession& operator=(RecordingSession&&) = delete;
    // A session let go without a stop is stopped, so that no thread outlives it.
    ~RecordingSession();

    std::optional<capture::HookThreadHandle> hook_thread;
    std::string guide_id;
    std::string mode;
    std::chrono::steady_clock::time_point started_at;
    StepCounter step_count;
    StopFlag stop_flag;
    std::optional<std::thread> worker_thread;
    bool paused = false;
};

struct StoppedRecording {
    std::string guide_id;
    std::uint64_t recorded_steps = 0;
};

// Starts the hook thread, then the worker. Fails with the hook thread's message, or with
// "記録スレッド起動失敗" when no worker thread can be started (the hooks are removed again).
Result<RecordingSession, std::string> start_recording_session(RecordingConfig config, VaultHandle vault_handle,
                                                              std::shared_ptr<platform::AppHandle> app,
                                                              PlatformServices platform);

// Sets the stop flag, removes the hooks and joins the worker: a step the worker had begun is
// stored and counted before this returns. Events still queued are dropped.
StoppedRecording stop_recording_session(RecordingSession session);

}  // namespace zv::commands
