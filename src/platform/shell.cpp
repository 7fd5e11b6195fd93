/*
 * Turns a call's JSON text into a command name and arguments, and sees that a call which the
 * handler declines still gets an answer. The two lookups scan the context's windows and
 * permissions in order, and a built-in command is allowed only when one entry matches both its
 * name and the window's label.
 */
#include "platform/shell.hpp"

#include "json/text_in.hpp"
#include "platform/shell_texts.hpp"

namespace zv::platform {

void Shell::deliver(Invoke call) {
    // A missing handler counts as declining. The handler works on this very call, so if it has
    // used or moved out the responder and still returns false, the answer below sends nothing.
    if (handler_ && handler_(call)) return;
    call.responder.respond(Answer::failure(command_not_found_text(call.command)));
}

// The pointer leads into context.windows and holds only while that vector stays unchanged.
const WindowConfig* main_window_config(const AppContext& context) {
    for (const auto& window : context.windows)
        if (window.label == text::kMainWindowLabel) return &window;
    return nullptr;
}

bool builtin_command_allowed(const AppContext& context, std::string_view command, std::string_view window_label) {
    for (const auto& permission : context.permissions)
        if (permission.command == command && permission.window == window_label) return true;
    return false;
}

Result<std::pair<std::string, json::Value>, std::string> parse_call(std::string_view line) {
    auto parsed = json::parse_value(line);
    if (!parsed) return unexpected(std::string(text::kInvalidCallLine) + parsed.error().to_string());
    const auto not_a_call = [] {
        return unexpected(std::string(text::kInvalidCallLine) + std::string(text::kExpectedCallObject));
    };
    if (!parsed->is<json::Object>()) return not_a_call();
    auto& object = parsed->as<json::Object>();
    const auto cmd = object.find("cmd");
    if (cmd == object.end() || !cmd->second.is<std::string>()) return not_a_call();
    const auto args = object.find("args");
    // Only a missing "args" becomes {}; an explicit null is passed on as null.
    json::Value arguments = args == object.end() ? json::Value(json::Object{}) : std::move(args->second);
    return std::pair{std::move(cmd->second.as<std::string>()), std::move(arguments)};
}

std::string command_not_found_text(std::string_view command) {
    std::string text(text::kCommandPrefix);
    text += command;
    text += text::kNotFoundSuffix;
    return text;
}

}  // namespace zv::platform
