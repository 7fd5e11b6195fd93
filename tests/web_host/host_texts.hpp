/*
 * Keeps the routes, the address and the message wording of the web test host in one place as
 * compile-time constants.
 */
#pragma once
// Fixed texts and paths of the web test host.

#include <string_view>

namespace zv::webhost::text {

// The host's own routes beside the front-end files.
inline constexpr std::string_view kIpcPrefix = "/__ipc/";
inline constexpr std::string_view kEventsPath = "/__events";
inline constexpr std::string_view kControlPrefix = "/__test/";
inline constexpr std::string_view kStatusControl = "status";

// The numeric form needs no name lookup, and a socket bound to it is reachable only from the same
// machine.
inline constexpr std::string_view kLoopbackAddress = "127.0.0.1";

// Refusals and failures.
inline constexpr std::string_view kBadRequestLine = "malformed request line";
// Serves both a header line without a name or colon and a content length that is not a plain
// number.
inline constexpr std::string_view kBadHeader = "malformed header";
inline constexpr std::string_view kRepeatedHeader = "repeated header";
inline constexpr std::string_view kChunkedBody = "chunked request bodies are not accepted";
inline constexpr std::string_view kTooLarge = "request too large";
inline constexpr std::string_view kConnectionClosed = "connection closed";
inline constexpr std::string_view kForeignRequest = "requests are accepted only from the host's own origin";
inline constexpr std::string_view kMethodNotAllowed = "method not allowed";
inline constexpr std::string_view kNotFound = "not found";
// Messages that end in a colon and a space are prefixes. For kInvalidControl the control's name
// follows, as in "invalid test control arguments: click".
inline constexpr std::string_view kInvalidArguments = "invalid JSON arguments: ";
inline constexpr std::string_view kNoAnswer = "the command ended without an answer";
inline constexpr std::string_view kUnknownControl = "unknown test control: ";
inline constexpr std::string_view kInvalidControl = "invalid test control arguments: ";
inline constexpr std::string_view kListenFailed = "cannot listen on the loopback address: ";
// The wording matches the system's own text for ENOENT on Linux.
inline constexpr std::string_view kProgramNotFound = "No such file or directory";

// The event-log tool's command that queries one log.
inline constexpr std::string_view kEventLogQuery = "qe";

}  // namespace zv::webhost::text
