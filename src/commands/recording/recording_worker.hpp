#pragma once
// The recording worker: the thread that turns the input hooks' events into stored steps, one event
// at a time in the order they arrived, and announces each step to the front end.

#include <atomic>
#include <cstdint>
#include <memory>

#include "capture/hook_event.hpp"
#include "commands/app_state.hpp"
#include "commands/recording/recording_config.hpp"
#include "platform/shell.hpp"

namespace zv::commands {

using StopFlag = std::shared_ptr<std::atomic<bool>>;
using StepCounter = std::shared_ptr<std::atomic<std::uint64_t>>;

// Everything the worker thread owns for its whole life.
struct WorkerContext {
    capture::HookEventReceiver events;
    std::shared_ptr<platform::AppHandle> app;  // where the step events go
    RecordingConfig config;
    StopFlag stop_flag;
    StepCounter step_count;
    VaultHandle vault_handle;
    PlatformServices platform;
};

// Runs until the stop flag is seen: at the top of every pass and after each event received.
void run_recording_worker(WorkerContext context);

}  // namespace zv::commands
