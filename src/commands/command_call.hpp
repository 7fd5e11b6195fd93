#pragma once
// One handled call on its way through the dispatcher: its arguments are read in the order the
// command lists them, the first that cannot be read answers the call, and otherwise the body runs
// and its value (as compact JSON) or its failure text answers.
//
// A command's line in the command table names its arguments and its body, e.g.
//   c.with_state(get_guide, text("guideId"))
// A body returns its value, or Result<value, message> when it can fail; void answers null.

#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "commands/app_state.hpp"
#include "commands/arguments.hpp"
#include "commands/command_texts.hpp"
#include "model/command_results.hpp"
#include "model/compact_text.hpp"
#include "platform/shell.hpp"
#include "util/result.hpp"

namespace zv::commands {

// The JSON text of a body's value.
template <typename T>
std::string result_json(const T& value) {
    return model::write_compact(value);
}

template <typename T>
inline constexpr bool kIsResult = false;
template <typename T>
inline constexpr bool kIsResult<Result<T, std::string>> = true;

template <typename T>
platform::Answer answer_of(T&& outcome) {
    using Outcome = std::remove_cvref_t<T>;
    if constexpr (kIsResult<Outcome>) {
        if (!outcome) return platform::Answer::failure(std::move(outcome).error());
        if constexpr (std::is_void_v<typename Outcome::value_type>) {
            return platform::Answer::success("null");
        } else {
            return platform::Answer::success(result_json(*outcome));
        }
    } else {
        return platform::Answer::success(result_json(outcome));
    }
}

// The answer of a command whose body this build does not have yet.
std::string not_built_text(std::string_view command);

class CommandCall {
public:
    CommandCall(const platform::Invoke& invoke, AppState& state)
        : invoke_(invoke), state_(state), arguments_(invoke.command, invoke.body) {}

    const std::string& name() const { return invoke_.command; }

    // body(state, arguments...)
    template <typename Body, typename... Kinds>
    platform::Answer with_state(Body&& body, const Kinds&... kinds) {
        return run([&](auto&&... values) { return body(state_, std::move(values)...); }, kinds...);
    }
    // body(arguments...)
    template <typename Body, typename... Kinds>
    platform::Answer without_state(Body&& body, const Kinds&... kinds) {
        return run([&](auto&&... values) { return body(std::move(values)...); }, kinds...);
    }
    // body(platform services, arguments...): a body that takes no state but needs the system.
    template <typename Body, typename... Kinds>
    platform::Answer with_platform(Body&& body, const Kinds&... kinds) {
        return run([&](auto&&... values) { return body(state_.platform, std::move(values)...); }, kinds...);
    }
    // body(application handle, state, arguments...)
    template <typename Body, typename... Kinds>
    platform::Answer with_app_and_state(Body&& body, const Kinds&... kinds) {
        return run([&](auto&&... values) { return body(*invoke_.app, state_, std::move(values)...); }, kinds...);
    }
    // body(shared application handle, state, arguments...): a body that hands the handle to a thread.
    template <typename Body, typename... Kinds>
    platform::Answer with_shared_app_and_state(Body&& body, const Kinds&... kinds) {
        return run([&](auto&&... values) { return body(invoke_.app, state_, std::move(values)...); }, kinds...);
    }
    // Reads the arguments all the same, so that argument errors answer as they will with the body.
    template <typename... Kinds>
    platform::Answer not_built(const Kinds&... kinds) {
        return run([&](auto&&...) -> Result<void, std::string> { return unexpected(not_built_text(name())); },
                   kinds...);
    }

private:
    template <typename Body, typename... Kinds>
    platform::Answer run(Body&& body, const Kinds&... kinds) {
        std::tuple<std::optional<typename Kinds::type>...> values;
        std::optional<std::string> error;
        const auto read_one = [&](auto& slot, const auto& kind) {
            if (error) return;
            auto read = read_argument(arguments_, kind);
            if (read) {
                slot.emplace(std::move(read).value());
            } else {
                error = std::move(read).error();
            }
        };
        std::apply([&](auto&... slots) { (read_one(slots, kinds), ...); }, values);
        if (error) return platform::Answer::failure(std::move(*error));
        return std::apply([&](auto&... slots) { return answer_of(body(std::move(*slots)...)); }, values);
    }

    const platform::Invoke& invoke_;
    AppState& state_;
    CommandArguments arguments_;
};

}  // namespace zv::commands
