#pragma once
// The desktop shell the application runs in: one window "main" showing the front end, command calls
// from the page delivered to one handler with a one-shot responder, managed state, events pushed to
// the page, and an asynchronous runtime with blocking tasks. The window shell and the headless IPC
// host implement it; tests use a fake.

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "json/value.hpp"
#include "platform/front_end_assets.hpp"
#include "util/result.hpp"

namespace zv::platform {

// The one answer of a command call.
struct Answer {
    bool ok = true;
    std::string text;  // ok: the result as JSON text; otherwise the failure message

    static Answer success(std::string json_text) { return {true, std::move(json_text)}; }
    static Answer failure(std::string message) { return {false, std::move(message)}; }
    bool operator==(const Answer&) const = default;
};

// Takes exactly one answer: respond() consumes it, and a moved-from or used responder sends nothing.
class Responder {
public:
    using Send = std::function<void(Answer)>;

    Responder() = default;
    explicit Responder(Send send) : send_(std::move(send)) {}
    Responder(Responder&& other) noexcept : send_(std::exchange(other.send_, nullptr)) {}
    Responder& operator=(Responder&& other) noexcept {
        send_ = std::exchange(other.send_, nullptr);
        return *this;
    }
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    void respond(Answer answer) {
        if (auto send = std::exchange(send_, nullptr)) send(std::move(answer));
    }

private:
    Send send_;
};

// The arguments of a call: a parsed JSON value, or raw bytes that a page may send instead.
using RawPayload = std::vector<std::uint8_t>;
using InvokeBody = std::variant<json::Value, RawPayload>;

class AppHandle;

// One command call as the shell delivers it.
struct Invoke {
    std::string command;
    InvokeBody body;
    std::shared_ptr<AppHandle> app;
    Responder responder;
};

// The handler returns whether it took the call; for a call it did not take, the shell answers.
using CommandHandler = std::function<bool(Invoke&)>;

class Window {
public:
    virtual ~Window() = default;
    virtual std::string label() const = 0;
    // Requests carried out by the event loop; their outcome is not reported.
    virtual void hide() = 0;
    virtual void show() = 0;
    virtual void set_focus() = 0;
};

// The application's managed state: at most one object of each type, registered before the first
// call and kept until the process ends.
class ManagedState {
public:
    // False when a state of this type is already registered (it is kept).
    template <typename T>
    bool manage(std::shared_ptr<T> state) {
        return states_.try_emplace(std::type_index(typeid(T)), std::move(state)).second;
    }
    // The registered state; null when none of this type was registered.
    template <typename T>
    T* get() const {
        const auto it = states_.find(std::type_index(typeid(T)));
        return it == states_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> states_;
};

// The running application, shared by everything that outlives one call.
class AppHandle {
public:
    explicit AppHandle(const ManagedState& states) : states_(states) {}
    virtual ~AppHandle() = default;

    const ManagedState& states() const { return states_; }

    // Pushes a named event with a JSON payload to the page.
    virtual void emit(std::string_view event, std::string payload_json) = 0;
    // The window with this label; null when there is none.
    virtual std::shared_ptr<Window> window(std::string_view label) = 0;
    // Runs `task` on the asynchronous runtime, beside the event loop.
    virtual void spawn(std::function<void()> task) = 0;
    // Runs `work` on a thread of its own that may block; false when no such thread can be started.
    virtual bool spawn_blocking(std::function<void()> work) = 0;

private:
    const ManagedState& states_;
};

// Runs `work` as a blocking task and awaits its value. A task that cannot be started or ends
// abnormally gives the error with a description of what happened.
template <typename T>
Result<T, std::string> run_blocking(AppHandle& app, std::function<T()> work) {
    auto promise = std::make_shared<std::promise<T>>();
    auto future = promise->get_future();
    const bool started = app.spawn_blocking([promise, work = std::move(work)] {
        try {
            promise->set_value(work());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    if (!started) return unexpected(std::string("the blocking task could not be started"));
    try {
        return future.get();
    } catch (const std::exception& e) {
        return unexpected(std::string(e.what()));
    } catch (...) {
        return unexpected(std::string("the blocking task ended abnormally"));
    }
}

// What the shell builds the application from: product identity, windows, content security policy,
// the front-end files it serves and the page's permissions on the shell's own built-in commands.
struct WindowConfig {
    std::string label;
    std::string title;
    unsigned width = 0;  // of the page area, in logical pixels
    unsigned height = 0;
    unsigned min_width = 0;
    unsigned min_height = 0;
};

// One built-in command the page may call, and the label of the window it may call it from.
struct BuiltinPermission {
    std::string_view command;
    std::string_view window;
};

struct AppContext {
    std::string product_name;
    std::string identifier;
    std::string version;
    std::string description;
    std::vector<WindowConfig> windows;
    // Sent with every page, extended by a script-src directive with the page's script hashes.
    std::string content_security_policy;
    FrontEndAssets assets;
    std::span<const BuiltinPermission> permissions;
    // The window icon as PNG; empty when the window has no icon of its own.
    std::vector<std::uint8_t> icon_png;
};

// The configuration of the window "main"; null when the context has none.
const WindowConfig* main_window_config(const AppContext& context);

// Whether the page of window `window_label` may call the built-in `command`.
bool builtin_command_allowed(const AppContext& context, std::string_view command, std::string_view window_label);

// The application builder: managed state and the command handler are set on it, then run() builds
// the application from the context and runs the event loop until it ends.
class Shell {
public:
    virtual ~Shell() = default;

    ManagedState& managed_state() { return states_; }
    void set_command_handler(CommandHandler handler) { handler_ = std::move(handler); }

    // Fails, with the shell's description, when the application cannot be built.
    virtual Result<void, std::string> run(AppContext context) = 0;

protected:
    // Hands one call to the handler and answers it with the not-found text when it is not taken.
    void deliver(Invoke call);

    ManagedState states_;
    CommandHandler handler_;
};

// The command name and arguments of a call's JSON text {"cmd": NAME, "args": OBJECT}; missing
// arguments are an empty object.
Result<std::pair<std::string, json::Value>, std::string> parse_call(std::string_view text);

// "Command {name} not found": the shell's answer to a call that no handler took.
std::string command_not_found_text(std::string_view command);

}  // namespace zv::platform
