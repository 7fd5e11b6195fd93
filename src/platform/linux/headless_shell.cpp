#include "platform/linux/headless_shell.hpp"

#include <algorithm>
#include <istream>
#include <mutex>
#include <ostream>

#include "json/writer.hpp"
#include "platform/linux/task_threads.hpp"
#include "platform/shell_texts.hpp"

namespace zv::platform {
namespace {

// Whole lines to the output stream, one writer at a time.
class LineOut {
public:
    explicit LineOut(std::ostream& out) : out_(out) {}
    void write(const std::string& line) {
        std::lock_guard lock(mutex_);
        out_ << line << '\n' << std::flush;
    }

private:
    std::mutex mutex_;
    std::ostream& out_;
};

// Without a screen, window requests have nothing to act on.
class HeadlessWindow final : public Window {
public:
    explicit HeadlessWindow(std::string label) : label_(std::move(label)) {}
    std::string label() const override { return label_; }
    void hide() override {}
    void show() override {}
    void set_focus() override {}

private:
    std::string label_;
};

// Owns the output and the task threads, so that whoever keeps the handle can still emit.
class HeadlessApp final : public AppHandle {
public:
    HeadlessApp(const ManagedState& states, std::ostream& out, const std::vector<WindowConfig>& windows)
        : AppHandle(states), out_(out) {
        for (const auto& w : windows) windows_.push_back(std::make_shared<HeadlessWindow>(w.label));
    }

    void emit(std::string_view event, std::string payload_json) override {
        out_.write(headless_event_line(event, payload_json));
    }
    std::shared_ptr<Window> window(std::string_view label) override {
        const auto it = std::find_if(windows_.begin(), windows_.end(),
                                     [&](const auto& w) { return w->label() == label; });
        return it == windows_.end() ? nullptr : *it;
    }
    void spawn(std::function<void()> task) override {
        // A task that cannot get a thread of its own runs here rather than being lost.
        if (!tasks_.start(task)) task();
    }
    bool spawn_blocking(std::function<void()> work) override { return tasks_.start(std::move(work)); }

    void answer(const Answer& answer) { out_.write(headless_answer_line(answer)); }
    void join_tasks() { tasks_.join_all(); }

private:
    LineOut out_;
    TaskThreads tasks_;
    std::vector<std::shared_ptr<HeadlessWindow>> windows_;
};

bool is_blank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

std::string headless_answer_line(const Answer& answer) {
    if (answer.ok) return "{\"ok\": " + answer.text + "}";
    std::string line = "{\"err\": ";
    json::append_quoted(line, answer.text);
    line += '}';
    return line;
}

std::string headless_event_line(std::string_view event, std::string_view payload_json) {
    std::string line = "{\"event\": ";
    json::append_quoted(line, event);
    line += ", \"payload\": ";
    line += payload_json;
    line += '}';
    return line;
}

Result<void, std::string> HeadlessShell::run(AppContext context) {
    if (!main_window_config(context)) return unexpected(std::string(text::kNoMainWindow));

    auto app = std::make_shared<HeadlessApp>(states_, out_, context.windows);
    std::string line;
    while (std::getline(in_, line)) {
        if (is_blank(line)) continue;
        auto call = parse_call(line);
        if (!call) {
            app->answer(Answer::failure(std::move(call).error()));
            continue;
        }
        Responder responder([app](Answer answer) { app->answer(answer); });
        deliver(Invoke{std::move(call->first), std::move(call->second), app, std::move(responder)});
    }
    app->join_tasks();
    return {};
}

}  // namespace zv::platform
