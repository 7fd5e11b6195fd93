#pragma once
// The command interface of the front end: every command by name, with its arguments in the order
// they are read and its body.

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "commands/command_call.hpp"
#include "platform/shell.hpp"

namespace zv::commands {

// Runs on the event-loop thread and answers before the next call is taken.
using CallHandler = platform::Answer (*)(CommandCall&);
// Runs as a task beside the event loop, with the application handle only.
using TaskHandler = platform::Answer (*)(platform::AppHandle&);

struct CommandEntry {
    std::string_view name;
    std::variant<CallHandler, TaskHandler> handler;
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
