#pragma once
// The command interface of the front end: every command by name, with its arguments in the order
// they are read and its body.

#include <cstdint>
#include <span>
#include <string_view>

#include "commands/command_call.hpp"
#include "platform/shell.hpp"

namespace zv::commands {

// Reads the call's arguments, runs the body and gives its answer.
using CallHandler = platform::Answer (*)(CommandCall&);

// Where a body runs: on the event-loop thread, answering before the next call is taken, or as a
// task beside the event loop, answering when it ends, so that the window stays live meanwhile.
enum class RunsOn { loop, task };

struct CommandEntry {
    std::string_view name;
    CallHandler handler;
    RunsOn runs_on = RunsOn::loop;
    // Sees the screen or the user's input: where the session refuses them, the call is answered
    // with the refusal before its arguments are read or anything starts.
    bool needs_screen = false;
};

// What an absent optional number means.
inline constexpr std::uint32_t kDefaultMaxScrolls = 5;
inline constexpr double kDefaultSceneThreshold = 0.08;

std::span<const CommandEntry> command_table();

// Exact, case-sensitive match of the whole name; null when no command has it.
const CommandEntry* find_command(std::string_view name);

}  // namespace zv::commands
