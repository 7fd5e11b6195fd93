#include "commands/dispatcher.hpp"

#include <memory>
#include <optional>
#include <string>

#include "commands/app_state.hpp"
#include "commands/command_table.hpp"

namespace zv::commands {
namespace {

platform::Answer answer_call(CallHandler handler, const platform::Invoke& call) {
    AppState* state = call.app->states().get<AppState>();
    if (state == nullptr) return platform::Answer::failure(std::string(messages::kStateNotManaged));
    CommandCall command(call, *state);
    return handler(command);
}

// The session's refusal of the screen and the input, for a command that needs them.
std::optional<std::string> screen_refusal(const CommandEntry& entry, const platform::Invoke& call) {
    if (!entry.needs_screen) return std::nullopt;
    const AppState* state = call.app->states().get<AppState>();
    return state == nullptr ? std::nullopt : state->platform.screen_refusal;
}

// The whole call moves into the task, which answers it when the body ends.
void start_task(CallHandler handler, platform::Invoke& call) {
    auto moved = std::make_shared<platform::Invoke>(std::move(call));
    platform::AppHandle& app = *moved->app;
    app.spawn([handler, moved] { moved->responder.respond(answer_call(handler, *moved)); });
}

}  // namespace

bool dispatch_command(platform::Invoke& call) {
    const CommandEntry* entry = find_command(call.command);
    if (entry == nullptr) return false;
    if (auto refusal = screen_refusal(*entry, call)) {
        call.responder.respond(platform::Answer::failure(std::move(*refusal)));
    } else if (entry->runs_on == RunsOn::task) {
        start_task(entry->handler, call);
    } else {
        call.responder.respond(answer_call(entry->handler, call));
    }
    return true;
}

}  // namespace zv::commands
