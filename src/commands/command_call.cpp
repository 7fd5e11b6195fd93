/*
 * Joins a fixed prefix and the command's name into a failure text.
 */
#include "commands/command_call.hpp"

namespace zv::commands {

std::string not_built_text(std::string_view command) {
    std::string message(messages::kNotBuiltPrefix);
    message += command;
    return message;
}

}  // namespace zv::commands
