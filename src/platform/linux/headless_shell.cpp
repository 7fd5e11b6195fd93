#include "platform/linux/headless_shell.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <istream>
#include <map>
#include <mutex>
#include <ostream>

#include "json/writer.hpp"
#include "platform/linux/task_threads.hpp"
#include "platform/shell_texts.hpp"

namespace zv::platform {
namespace {

// Whole lines to the output stream in the order given, written by a thread of its own: no caller
// waits for the reader of the output, so a recording can announce a step while it holds the vault
// lock that the command loop may be waiting for.
class LineOut {
public:
    explicit LineOut(std::ostream& out) : out_(out), writer_([this] { write_lines(); }) {}
    LineOut(const LineOut&) = delete;
    LineOut& operator=(const LineOut&) = delete;
    ~LineOut() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        ready_.notify_all();
        writer_.join();
    }

    void write(OutLine line) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(line));
        ready_.notify_all();
    }
    // Returns once every line given so far is out.
    void flush() {
        std::unique_lock lock(mutex_);
        written_.wait(lock, [&] { return queue_.empty() && !writing_; });
    }

private:
    void write_lines() {
        std::unique_lock lock(mutex_);
        while (true) {
            ready_.wait(lock, [&] { return closing_ || !queue_.empty(); });
            if (queue_.empty()) return;
            const OutLine line = std::move(queue_.front());
            queue_.pop_front();
            writing_ = true;
            lock.unlock();
            out_ << line.head << line.body << line.tail << '\n' << std::flush;
            lock.lock();
            writing_ = false;
            written_.notify_all();
        }
    }

    std::ostream& out_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable written_;
    std::deque<OutLine> queue_;
    bool closing_ = false;
    bool writing_ = false;
    std::thread writer_;  // last: it starts once everything above is ready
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
        out_.write({headless_event_line(event, payload_json), {}, {}});
    }
    std::shared_ptr<Window> window(std::string_view label) override {
        const auto it =
            std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w->label() == label; });
        return it == windows_.end() ? nullptr : *it;
    }
    void spawn(std::function<void()> task) override {
        // A task that cannot get a thread of its own runs here rather than being lost.
        if (!tasks_.start(task)) task();
    }
    bool spawn_blocking(std::function<void()> work) override { return tasks_.start(std::move(work)); }

    // The place of the next call among the answers.
    std::uint64_t next_call() {
        std::lock_guard lock(answers_mutex_);
        return calls_++;
    }
    // Writes the answer once the answers of every earlier call are out.
    void answer(std::uint64_t call, Answer answer) {
        std::lock_guard lock(answers_mutex_);
        waiting_.emplace(call, headless_answer_line(std::move(answer)));
        for (auto it = waiting_.begin(); it != waiting_.end() && it->first == answered_; it = waiting_.erase(it)) {
            out_.write(std::move(it->second));
            ++answered_;
        }
    }
    // Every task ended and every line out.
    void finish() {
        tasks_.join_all();
        out_.flush();
    }

private:
    LineOut out_;
    std::mutex answers_mutex_;
    std::uint64_t calls_ = 0;
    std::uint64_t answered_ = 0;
    std::map<std::uint64_t, OutLine> waiting_;
    TaskThreads tasks_;
    std::vector<std::shared_ptr<HeadlessWindow>> windows_;
};

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace

OutLine headless_answer_line(Answer answer) {
    if (answer.ok) return {"{\"ok\": ", std::move(answer.text), "}"};
    std::string line = "{\"err\": ";
    json::append_quoted(line, answer.text);
    line += '}';
    return {std::move(line), {}, {}};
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
        const std::uint64_t place = app->next_call();
        auto call = parse_call(line);
        if (!call) {
            app->answer(place, Answer::failure(std::move(call).error()));
            continue;
        }
        Responder responder([app, place](Answer answer) { app->answer(place, std::move(answer)); });
        deliver(Invoke{std::move(call->first), std::move(call->second), app, std::move(responder)});
    }
    app->finish();
    return {};
}

}  // namespace zv::platform
