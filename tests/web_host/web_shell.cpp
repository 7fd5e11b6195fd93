/*
 * Serves the application's page, its commands and the test controls to a browser on a loopback
 * port. The accepting loop gives each connection a detached thread, which reads one request,
 * checks that it comes from the host's own page and answers with a file, a call's result or an
 * event stream. Calls are queued to a single command thread while the connection's thread waits on
 * a future. Emitted events are written to the registered streams by whichever thread emits them.
 * At the end the connections are shut down and waited for before the tasks are joined.
 */
#include "web_host/web_shell.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>

#include "json/text_in.hpp"
#include "json/writer.hpp"
#include "platform/asset_serving.hpp"
#include "platform/linux/task_threads.hpp"
#include "platform/shell_texts.hpp"
#include "web_host/host_texts.hpp"
#include "web_host/http_exchange.hpp"

namespace zv::webhost {
namespace {

using platform::Answer;

// A text shorter than the prefix gives a shorter substr, which compares unequal, so no length
// check is needed.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Jobs run one at a time, in the order posted, on a thread of their own; the destructor lets the
// queued jobs finish.
class CommandThread {
public:
    CommandThread() : thread_([this] { run_jobs(); }) {}
    CommandThread(const CommandThread&) = delete;
    CommandThread& operator=(const CommandThread&) = delete;
    ~CommandThread() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        // The flag is set under the lock but the thread is joined without it, because run_jobs
        // needs the lock to take the remaining jobs and return.
        ready_.notify_all();
        thread_.join();
    }

    void post(std::function<void()> job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        ready_.notify_all();
    }

private:
    void run_jobs() {
        std::unique_lock lock(mutex_);
        while (true) {
            // Closing alone does not end the loop: it returns only once the queue is empty, so
            // jobs posted before the destructor still run.
            ready_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            // The job runs without the lock, so that other threads can post while it works.
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    bool closing_ = false;
    std::thread thread_;  // last: starts once the queue exists
};

// The open connections, each served by a detached thread. At the end every one is shut down, so
// that a connection the browser keeps idle or a waiting event stream ends too.
class Connections {
public:
    void add(int fd) {
        std::lock_guard lock(mutex_);
        open_.insert(fd);
    }
    // Erasing and closing happen under one lock. Once closed, the number may be given to a new
    // connection, whose add must not come before this erase, and shut_all_and_wait must not shut
    // down a number that has changed hands.
    void close(int fd) {
        std::lock_guard lock(mutex_);
        open_.erase(fd);
        ::close(fd);
        if (open_.empty()) idle_.notify_all();
    }
    void shut_all_and_wait() {
        std::unique_lock lock(mutex_);
        // Shutting down wakes a thread blocked in poll or recv on the socket but leaves the
        // descriptor open; its own thread still closes it through close, which empties the set.
        for (const int fd : open_) shutdown(fd, SHUT_RDWR);
        idle_.wait(lock, [&] { return open_.empty(); });
    }

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    std::set<int> open_;
};

// The open event streams. An event never waits for a reader: a stream that cannot take it at once
// is shut down, and the browser reconnects.
class EventStreams {
public:
    void add(int fd) {
        std::lock_guard lock(mutex_);
        streams_.insert(fd);
    }
    void remove(int fd) {
        std::lock_guard lock(mutex_);
        streams_.erase(fd);
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return streams_.size();
    }
    // The payload goes in as it is, so it must already be JSON text, and without line breaks,
    // since a line break would end the data line. Event "saved" with payload 1 is sent as data:
    // {"event":"saved","payload":1} and a blank line. The lock is held over all the sends, so
    // messages from two threads cannot mix within a stream.
    void broadcast(std::string_view event, std::string_view payload_json) {
        std::string message = "data: {\"event\":";
        json::append_quoted(message, event);
        message += ",\"payload\":";
        message += payload_json;
        message += "}\n\n";
        std::lock_guard lock(mutex_);
        for (const int fd : streams_) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
            // would end the process. A partial send counts as a failure too, because the rest of
            // the message would be missing from the stream.
            const ssize_t sent = send(fd, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            // The descriptor stays in the set here; the shutdown wakes its stream_events, which
            // removes it.
            if (sent != static_cast<ssize_t>(message.size())) shutdown(fd, SHUT_RDWR);
        }
    }

private:
    std::mutex mutex_;
    std::set<int> streams_;
};

// Without a screen of its own, window requests have nothing to act on.
class PageWindow final : public platform::Window {
public:
    std::string label() const override { return std::string(platform::text::kMainWindowLabel); }
    void hide() override {}
    void show() override {}
    void set_focus() override {}
};

// Owns the event streams, so that whoever keeps the handle (a recording that outlives the shell's
// loop) can still emit.
class WebApp final : public platform::AppHandle {
public:
    explicit WebApp(const platform::ManagedState& states) : AppHandle(states) {}

    EventStreams& streams() { return streams_; }

    void emit(std::string_view event, std::string payload_json) override { streams_.broadcast(event, payload_json); }
    std::shared_ptr<platform::Window> window(std::string_view label) override {
        return label == platform::text::kMainWindowLabel ? window_ : nullptr;
    }
    // The task is passed without being moved, since it is needed again when no thread starts.
    // spawn_blocking moves its work and leaves a refusal to the caller.
    void spawn(std::function<void()> task) override {
        // A task that cannot get a thread of its own runs here rather than being lost.
        if (!tasks_.start(task)) task();
    }
    bool spawn_blocking(std::function<void()> work) override { return tasks_.start(std::move(work)); }
    void join_tasks() { tasks_.join_all(); }

private:
    EventStreams streams_;
    std::shared_ptr<PageWindow> window_ = std::make_shared<PageWindow>();
    platform::TaskThreads tasks_;
};

HttpResponse text_response(int status, std::string_view message) {
    return {status, "text/plain; charset=utf-8", std::string(message), {}};
}

// A successful answer's text is already JSON and is sent unchanged; a failure's text is a plain
// message.
HttpResponse answer_response(const Answer& answer) {
    return answer.ok ? HttpResponse{200, "application/json", answer.text, {}} : text_response(500, answer.text);
}

// Everything a connection's thread needs; it outlives every connection.
struct Server {
    const platform::AppContext& context;
    std::string origin;
    std::shared_ptr<WebApp> app;
    CommandThread commands;
    Connections connections;
    // Refers into app, which the shared pointer above keeps alive.
    EventStreams& streams;
    ControlHandler& controls;
    std::function<void(platform::Invoke)> deliver;

    // Runs `job` on the command thread and waits for the answer it gives its responder.
    Answer on_command_thread(std::function<void(platform::Responder)> job) {
        // Shared because std::function needs a copyable callable, and a promise can only be moved.
        auto promise = std::make_shared<std::promise<Answer>>();
        auto answer = promise->get_future();
        commands.post([job = std::move(job), promise]() mutable {
            job(platform::Responder([promise = std::move(promise)](Answer a) { promise->set_value(std::move(a)); }));
        });
        try {
            return answer.get();
        } catch (const std::future_error&) {
            return Answer::failure(std::string(text::kNoAnswer));
        }
    }

    Answer call_command(std::string command, json::Value arguments) {
        return on_command_thread([this, command = std::move(command),
                                  arguments = std::move(arguments)](platform::Responder responder) mutable {
            deliver(platform::Invoke{std::move(command), std::move(arguments), app, std::move(responder)});
        });
    }

    Answer call_control(std::string name, json::Value arguments) {
        // Answered on the connection's own thread, so the count is available even while a long
        // command holds the command thread.
        if (name == text::kStatusControl)
            return Answer::success("{\"eventStreams\":" + std::to_string(streams.count()) + "}");
        return on_command_thread([this, name = std::move(name), arguments = std::move(arguments)](
                                     platform::Responder responder) { responder.respond(controls(name, arguments)); });
    }

    HttpResponse serve_file(const HttpRequest& request) {
        if (request.method != "GET" && request.method != "HEAD") return text_response(405, text::kMethodNotAllowed);
        auto served = platform::serve_asset(context.assets, request.path, context.content_security_policy);
        if (!served) return text_response(404, text::kNotFound);
        HttpResponse response{200, served->content_type, std::string(served->body.begin(), served->body.end()), {}};
        if (served->content_security_policy)
            response.headers.emplace("Content-Security-Policy", *served->content_security_policy);
        return response;
    }

    HttpResponse serve_call(const HttpRequest& request, std::string_view prefix) {
        if (request.method != "POST") return text_response(405, text::kMethodNotAllowed);
        // With the prefix /__ipc/, the path /__ipc/save gives the name save. The name is not
        // unescaped.
        std::string name = request.path.substr(prefix.size());
        // An empty body stands for an empty object, so a call without arguments need not send one.
        json::Value arguments = json::Object{};
        if (!request.body.empty()) {
            auto parsed = json::parse_value(request.body);
            if (!parsed) return text_response(400, std::string(text::kInvalidArguments) + parsed.error().to_string());
            arguments = std::move(parsed).value();
        }
        return answer_response(prefix == text::kIpcPrefix ? call_command(std::move(name), std::move(arguments))
                                                          : call_control(std::move(name), std::move(arguments)));
    }

    // Keeps the connection as an event stream until the browser or the end of the host closes it.
    void stream_events(int fd) {
        // There is no Content-Length, as the stream ends only with the connection. The retry line
        // tells the browser to reconnect 200 ms after losing it.
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
            "X-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\nretry: 200\n\n";
        if (!write_all(fd, head)) return;
        // Registered only after the head is written, so no event can come before it, and a stream
        // that is counted already receives events.
        streams.add(fd);
        pollfd watch{fd, POLLIN, 0};
        char discard[256];
        while (poll(&watch, 1, -1) >= 0 || errno == EINTR) {
            if (watch.revents == 0) continue;
            // Whatever the browser sends is dropped. Zero or an error means that the peer closed
            // or that a shutdown from broadcast or shut_all_and_wait arrived.
            if (recv(fd, discard, sizeof discard, 0) <= 0) break;
        }
        // Must come before the caller closes the descriptor, or a broadcast could write into a new
        // connection that got the same number.
        streams.remove(fd);
    }

    void serve(int fd) {
        auto request = read_request(fd);
        if (!request) {
            // A peer that closed the connection gets no answer; any other unreadable request gets
            // the reason with status 400.
            if (request.error() != text::kConnectionClosed)
                write_all(fd, response_text(text_response(400, request.error())));
            return;
        }
        // Checked before any routing, so files, calls and event streams are all covered.
        if (!is_own_request(request->header("host"), request->header("origin"), origin))
            return void(write_all(fd, response_text(text_response(403, text::kForeignRequest))));
        if (request->path == text::kEventsPath && request->method == "GET") return stream_events(fd);

        HttpResponse response = starts_with(request->path, text::kIpcPrefix) ? serve_call(*request, text::kIpcPrefix)
                                : starts_with(request->path, text::kControlPrefix)
                                    ? serve_call(*request, text::kControlPrefix)
                                    : serve_file(*request);
        if (request->method == "HEAD") response.body.clear();
        write_all(fd, response_text(response));
    }
};

// A loopback socket on a port the system chooses; the port, or the reason for the failure.
Result<std::pair<int, int>, std::string> listen_on_loopback() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return unexpected(std::string(text::kListenFailed) + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system choose; getsockname below writes the chosen port back into address.
    address.sin_port = 0;
    inet_pton(AF_INET, std::string(text::kLoopbackAddress).c_str(), &address.sin_addr);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Saved first, because close may change errno.
        const int error = errno;
        close(fd);
        return unexpected(std::string(text::kListenFailed) + std::strerror(error));
    }
    return std::pair{fd, static_cast<int>(ntohs(address.sin_port))};
}

// Waits for a connection or for the signal to end; the connection, or none at the end.
std::optional<int> next_connection(int listener, int stop_fd, int signal_fd) {
    pollfd watched[3] = {{listener, POLLIN, 0}, {stop_fd, POLLIN, 0}, {signal_fd, POLLIN, 0}};
    while (true) {
        if (poll(watched, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        // The signal is looked at first, so it ends the host even when connections are waiting.
        if (watched[2].revents != 0) return std::nullopt;
        if (watched[1].revents != 0) {
            char discard[4096];
            // Data on the stop descriptor is read and dropped; only its end or a read error stops
            // the host.
            if (read(stop_fd, discard, sizeof discard) <= 0) return std::nullopt;
        }
        if (watched[0].revents != 0) {
            const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) return fd;
        }
    }
}

}  // namespace

bool is_own_request(std::string_view host, std::string_view origin_header, std::string_view origin) {
    constexpr std::string_view kScheme = "http://";
    if (!starts_with(origin, kScheme) || host != origin.substr(kScheme.size())) return false;
    return origin_header.empty() || origin_header == origin;
}

Result<void, std::string> WebTestShell::run(platform::AppContext context) {
    if (!platform::main_window_config(context)) return unexpected(std::string(platform::text::kNoMainWindow));
    auto listening = listen_on_loopback();
    if (!listening) return unexpected(listening.error());
    const auto [listener, port] = *listening;

    auto app = std::make_shared<WebApp>(states_);
    {
        // The empty braces build the command thread and the connection set in place, as neither
        // can be copied or moved.
        Server server{context,   "http://" + std::string(text::kLoopbackAddress) + ":" + std::to_string(port),
                      app,       {},
                      {},        app->streams(),
                      controls_, [this](platform::Invoke call) { deliver(std::move(call)); }};
        // The socket already listens, so a reader may connect as soon as it sees the line; endl
        // flushes it at once.
        announce_ << server.origin << std::endl;

        while (const auto fd = next_connection(listener, stop_fd_, signal_fd_)) {
            // Added before the thread starts, so that shut_all_and_wait cannot miss a connection
            // whose thread has not run yet.
            server.connections.add(*fd);
            std::thread([&server, fd = *fd] {
                server.serve(fd);
                server.connections.close(fd);
            }).detach();
        }
        close(listener);
        // This comes while the command thread still runs, because a connection may be waiting for
        // its answer. The detached threads refer to server, so the block must not end before they
        // are done.
        server.connections.shut_all_and_wait();
        server.app->join_tasks();
    }
    return {};
}

}  // namespace zv::webhost
