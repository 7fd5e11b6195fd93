#pragma once
// The headless IPC host: the application's shell with text streams in place of the window.
// Each input line is one call {"cmd": NAME, "args": OBJECT}; each answer is one line,
// {"ok": RESULT} or {"err": MESSAGE}; a pushed event is a line {"event": NAME, "payload": VALUE}.
// Calls are delivered one at a time on the thread that runs the loop; asynchronous tasks answer
// from their own threads whenever they end. Answers carry no call of their own, so they go out in
// the order of their calls: a later call still runs at once, but its answer waits for those of the
// calls before it. Events go out as they come. The loop ends at the end of the input, once every
// task has ended.

#include <iosfwd>

#include "platform/shell.hpp"

namespace zv::platform {

class HeadlessShell final : public Shell {
public:
    HeadlessShell(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

    Result<void, std::string> run(AppContext context) override;

private:
    std::istream& in_;
    std::ostream& out_;
};

// A line of the host's output as the pieces it is written in, one after another: an answer's text
// goes out as it is, however long, without being copied into a line of its own.
struct OutLine {
    std::string head;
    std::string body;
    std::string tail;
};

// The output lines of the host, each with its value already in JSON text.
OutLine headless_answer_line(Answer answer);
std::string headless_event_line(std::string_view event, std::string_view payload_json);

}  // namespace zv::platform
