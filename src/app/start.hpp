#pragma once
// The start routine: builds the application state, registers it as the shell's managed state,
// installs the command dispatcher, builds the application context on a thread of its own and runs
// the shell's event loop until it ends.

#include <functional>
#include <iosfwd>
#include <span>
#include <string>

#include "app/app_context.hpp"
#include "commands/app_state.hpp"
#include "platform/shell.hpp"

namespace zv::app {

// The exit status of every fatal start-up error.
inline constexpr int kStartFailureStatus = 101;

// The stack of the thread that builds the application context.
inline constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

// Builds the context on a new thread with an 8 MiB stack and waits for it. Errors are the text to
// report: the thread could not be created, or building ended abnormally.
Result<platform::AppContext, std::string> build_context_on_own_thread(
    const std::function<platform::AppContext()>& build);

// Runs the application in `shell` with `arguments` (the command line after the program path),
// serving the front-end files `assets`. Returns the process's exit status: 0 when the event loop ended, 101 after a fatal start-up
// error, whose text goes to `errors`.
int run(platform::Shell& shell, commands::PlatformServices services, const platform::FrontEndAssets& assets,
        std::span<const std::string> arguments, std::ostream& errors);

}  // namespace zv::app
