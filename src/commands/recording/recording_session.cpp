#include "commands/recording/recording_session.hpp"

#include <system_error>

#include "capture/element_lookup.hpp"
#include "commands/recording/recording_texts.hpp"

namespace zv::commands {

RecordingSession::~RecordingSession() {
    if (stop_flag) stop_recording_session(std::move(*this));
}

Result<RecordingSession, std::string> start_recording_session(RecordingConfig config, VaultHandle vault_handle,
                                                              std::shared_ptr<platform::AppHandle> app,
                                                              PlatformServices platform) {
    // The recogniser loads and the accessibility bus is joined in the background while the recording
    // starts; steps never wait for the one, and the first click's lookup finds the other ready.
    platform.ocr.prepare();
    auto lookups_ahead = platform.accessibility->prepare(capture::bounded_wait(config.control_lookup_ms));
    auto [sender, receiver] = capture::make_channel<capture::HookEvent>();
    auto hooks = capture::start_hook_thread(
        platform.input, std::make_shared<capture::HookSession>(std::move(sender), config.capture_short_text_input));
    if (!hooks) return unexpected(std::move(hooks).error());

    RecordingSession session;
    session.hook_thread.emplace(std::move(*hooks));
    session.guide_id = config.guide_id;
    session.mode = config.mode;
    session.step_count = std::make_shared<std::atomic<std::uint64_t>>(0);
    session.stop_flag = std::make_shared<std::atomic<bool>>(false);
    WorkerContext context{
        .events = std::move(receiver),
        .app = std::move(app),
        .config = std::move(config),
        .stop_flag = session.stop_flag,
        .step_count = session.step_count,
        .vault_handle = std::move(vault_handle),
        .platform = platform,
    };
    try {
        session.worker_thread.emplace(run_recording_worker, std::move(context));
    } catch (const std::system_error&) {
        capture::stop_hook_thread(std::move(*session.hook_thread));
        session.stop_flag.reset();  // nothing left to stop
        return unexpected(std::string(recording_texts::kWorkerStartFailed));
    }
    session.started_at = std::chrono::steady_clock::now();
    session.lookups_ahead = std::move(lookups_ahead);
    session.memory = std::make_unique<util::AllocatorHold>();
    return session;
}

StoppedRecording stop_recording_session(RecordingSession session) {
    session.stop_flag->exchange(true);
    if (auto hooks = std::exchange(session.hook_thread, std::nullopt)) capture::stop_hook_thread(std::move(*hooks));
    if (auto worker = std::exchange(session.worker_thread, std::nullopt); worker && worker->joinable()) worker->join();
    session.lookups_ahead.reset();
    // Handing the memory back walks every heap: done on a thread of its own, the stop does not wait.
    try {
        std::thread([memory = std::move(session.memory)] {}).detach();
    } catch (const std::system_error&) {
        session.memory.reset();
    }
    session.stop_flag.reset();  // stopped: its destructor has nothing left to do
    return {session.guide_id, session.step_count->load()};
}

}  // namespace zv::commands
