#pragma once
// The application's one command handler: selects the command by name, reads its arguments, runs
// its body and answers the call. Installed on the shell at start.

#include "platform/shell.hpp"

namespace zv::commands {

// False, with the call left unanswered, when no command has the call's name; the shell then answers.
// Every other call is answered exactly once: at once on this thread, or, for a command that runs as
// a task, when its task ends.
bool dispatch_command(platform::Invoke& call);

}  // namespace zv::commands
