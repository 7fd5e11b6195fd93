/*
 * Takes the program from its platform services to a finished event loop and turns fatal errors
 * into a message and an exit status. run gives the shell its state and dispatcher, has the context
 * built on a separate thread and then enters the loop. The two threads share one ContextJob, which
 * the starter reads only after the join.
 */
#include "app/start.hpp"

#include <pthread.h>

#include <cstring>
#include <memory>
#include <optional>
#include <ostream>

#include "app/start_texts.hpp"
#include "commands/dispatcher.hpp"
#include "commands/recording/recording_commands.hpp"

namespace zv::app {
namespace {

// Lives on the starting thread's stack and is passed by address, so the starter must join before
// it returns.
struct ContextJob {
    const std::function<platform::AppContext()>* build;
    std::optional<platform::AppContext> context;  // none when building ended abnormally
};

void* build_context_job(void* argument) {
    auto* job = static_cast<ContextJob*>(argument);
    // An exception leaving a thread's start function would end the process; caught here, it shows
    // up as an empty context.
    try {
        job->context = (*job->build)();
    } catch (...) {
        job->context.reset();
    }
    return nullptr;
}

}  // namespace

Result<platform::AppContext, std::string> build_context_on_own_thread(
    const std::function<platform::AppContext()>& build) {
    ContextJob job{&build, std::nullopt};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // pthread functions return their error code, so rc goes straight to strerror. A refused stack
    // size skips pthread_create.
    int rc = pthread_attr_setstacksize(&attributes, kContextStackBytes);
    pthread_t thread;
    if (rc == 0) rc = pthread_create(&thread, &attributes, build_context_job, &job);
    pthread_attr_destroy(&attributes);
    if (rc != 0) return unexpected(std::string(messages::kContextThreadFailed) + std::strerror(rc));
    pthread_join(thread, nullptr);
    if (!job.context) return unexpected(std::string(messages::kContextBuildFailed));
    return std::move(*job.context);
}

int run(platform::Shell& shell, commands::PlatformServices services, const platform::FrontEndAssets& assets,
        std::span<const std::string> arguments, std::ostream& errors) {
    // The state is complete before any window exists, so the first call already sees it.
    const auto state = commands::build_app_state(services, arguments);
    shell.managed_state().manage(state);
    shell.set_command_handler(commands::dispatch_command);

    auto context = build_context_on_own_thread([&] { return build_app_context(assets); });
    if (!context) {
        errors << context.error() << '\n';
        return kStartFailureStatus;
    }
    const auto ran = shell.run(std::move(context).value());
    // The platform services end with the caller: no recording may outlive them.
    commands::end_recording_at_exit(*state);
    // Looked at only after the recording has ended, so a failed loop goes through that step too.
    if (!ran) {
        errors << messages::kStartFailed << ran.error() << '\n';
        return kStartFailureStatus;
    }
    return 0;
}

}  // namespace zv::app
