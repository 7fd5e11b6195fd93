#include "platform/shell.hpp"

#include "platform/shell_texts.hpp"

namespace zv::platform {

void Shell::deliver(Invoke call) {
    if (handler_ && handler_(call)) return;
    call.responder.respond(Answer::failure(command_not_found_text(call.command)));
}

bool builtin_command_allowed(const AppContext& context, std::string_view command, std::string_view window_label) {
    for (const auto& permission : context.permissions)
        if (permission.command == command && permission.window == window_label) return true;
    return false;
}

std::string command_not_found_text(std::string_view command) {
    std::string text(text::kCommandPrefix);
    text += command;
    text += text::kNotFoundSuffix;
    return text;
}

}  // namespace zv::platform
