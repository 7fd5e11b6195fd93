#pragma once
// The shell of the web test host: the application's page and commands over HTTP on the loopback
// address, for a browser that tests drive. It serves the embedded files exactly as the window does
// (same path fallbacks, content types and content security policy), and adds
//   POST /__ipc/<command>  JSON arguments -> 200 with the JSON result, or 500 with the message text
//   GET  /__events         server-sent events, each a message {"event": NAME, "payload": VALUE}
//   POST /__test/<control> the test controls; "status" answers {"eventStreams": N}
// Commands and controls run one at a time in order of arrival, on one thread, as in the window;
// asynchronous tasks answer from their own threads. Requests whose Host is not the host's own
// address, or that carry another Origin, are refused.
// The first line on the output is the origin, "http://127.0.0.1:<port>". The shell runs until
// `stop_fd` becomes readable without data (end of input) or a byte arrives on `signal_fd`.

#include <functional>
#include <iosfwd>

#include "platform/shell.hpp"

namespace zv::webhost {

// Answers one test control by name; only ever called on the command thread.
using ControlHandler = std::function<platform::Answer(std::string_view name, const json::Value& arguments)>;

class WebTestShell final : public platform::Shell {
public:
    WebTestShell(ControlHandler controls, std::ostream& announce, int stop_fd, int signal_fd)
        : controls_(std::move(controls)), announce_(announce), stop_fd_(stop_fd), signal_fd_(signal_fd) {}

    Result<void, std::string> run(platform::AppContext context) override;

private:
    ControlHandler controls_;
    std::ostream& announce_;
    int stop_fd_;
    int signal_fd_;
};

// Whether a request with these Host and Origin headers comes from the page of `origin`
// ("http://127.0.0.1:<port>"): the Host must name the same address and port, and an Origin, when
// present, must be that origin.
bool is_own_request(std::string_view host, std::string_view origin_header, std::string_view origin);

}  // namespace zv::webhost
