#pragma once
// One running recording: the input-hook thread, the worker thread that stores the steps, and the
// stop flag and step counter they share. The application state holds at most one.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "capture/input_hooks.hpp"
#include "commands/app_state.hpp"
#include "commands/recording/recording_config.hpp"
#include "commands/recording/recording_worker.hpp"
#include "platform/shell.hpp"
#include "util/allocator_hold.hpp"
#include "util/result.hpp"

namespace zv::commands {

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
    // The control lookups' work ahead of the clicks, for as long as the recording runs.
    std::shared_ptr<void> lookups_ahead;
    // Each step's pictures reuse the memory of the last; what the recording no longer uses is handed
    // back to the system when it stops.
    std::unique_ptr<util::AllocatorHold> memory;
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
// stored and counted before this returns. Events still queued are dropped. The lookups' work ahead
// ends without waiting for any application, and the memory the recording freed goes back to the
// system.
StoppedRecording stop_recording_session(RecordingSession session);

}  // namespace zv::commands
