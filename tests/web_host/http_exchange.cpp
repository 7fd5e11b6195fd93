/*
 * Reads one HTTP/1.x request from a socket and builds and sends the response. read_request()
 * collects bytes up to the blank line, lets parse_request_head() split them, and then fills the
 * body to the announced length. Failures come back as one of the fixed texts instead of an
 * exception. Each response announces that the connection closes, so nothing is carried over from
 * one request to the next.
 */
#include "web_host/http_exchange.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>

#include "web_host/host_texts.hpp"

namespace zv::webhost {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeadEnd = "\r\n\r\n";

std::string lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned because std::tolower is undefined for negative values, which a
    // plain char above 127 may have.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string_view reason_of(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 413: return "Content Too Large";
        case 500: return "Internal Server Error";
        default: return "Unknown";
    }
}

// Receives more bytes into `buffer`; false when the peer closed or failed.
bool receive_more(int fd, std::string& buffer) {
    char chunk[16384];
    while (true) {
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            buffer.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
        // A signal that interrupts the wait is not a failure, so the call is repeated. Zero bytes
        // mean that the peer has closed.
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

}  // namespace

// Names are stored in lower case, so ask for them that way. A missing header and one with an empty
// value look the same here. The view points into this request and must not outlive it.
std::string_view HttpRequest::header(std::string_view name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string_view() : std::string_view(it->second);
}

// Expects the head without its closing blank line. "GET /a?b=1 HTTP/1.1" has its spaces at 3 and
// 10, which gives the method GET, the target "/a?b=1" and the path "/a"; the query is dropped.
Result<HttpRequest, std::string> parse_request_head(std::string_view head) {
    const auto line_end = head.find(kLineEnd);
    const std::string_view line = head.substr(0, line_end);
    const auto first_space = line.find(' ');
    const auto second_space = line.find(' ', first_space == std::string_view::npos ? 0 : first_space + 1);
    if (first_space == std::string_view::npos || second_space == std::string_view::npos ||
        line.substr(second_space + 1).rfind("HTTP/1.", 0) != 0)
        return unexpected(std::string(text::kBadRequestLine));

    HttpRequest request;
    request.method = std::string(line.substr(0, first_space));
    const std::string_view target = line.substr(first_space + 1, second_space - first_space - 1);
    if (target.empty() || target[0] != '/') return unexpected(std::string(text::kBadRequestLine));
    request.path = std::string(target.substr(0, target.find('?')));

    std::string_view rest = line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + 2);
    while (!rest.empty()) {
        const auto end = rest.find(kLineEnd);
        const std::string_view field = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        const auto colon = field.find(':');
        // Also refuses an empty line among the fields, since it has no colon.
        if (colon == std::string_view::npos || colon == 0) return unexpected(std::string(text::kBadHeader));
        // A repeated header could smuggle a second Host or Origin past the checks.
        if (!request.headers.emplace(lower(field.substr(0, colon)), std::string(trim(field.substr(colon + 1)))).second)
            return unexpected(std::string(text::kRepeatedHeader));
    }
    return request;
}

Result<HttpRequest, std::string> read_request(int fd) {
    std::string buffer;
    std::size_t head_end;
    while ((head_end = buffer.find(kHeadEnd)) == std::string::npos) {
        // Checked before each receive, so the buffer can pass the limit by at most one chunk
        // before the request is refused.
        if (buffer.size() > kMaxHeadBytes) return unexpected(std::string(text::kTooLarge));
        if (!receive_more(fd, buffer)) return unexpected(std::string(text::kConnectionClosed));
    }
    auto request = parse_request_head(std::string_view(buffer).substr(0, head_end));
    if (!request) return request;
    // The body's end is found from the content length alone, so a request that frames its body in
    // another way must stop here.
    if (request->headers.contains("transfer-encoding")) return unexpected(std::string(text::kChunkedBody));

    std::size_t length = 0;
    if (const auto field = request->header("content-length"); !field.empty()) {
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), length);
        // The whole field has to be digits: "12x" stops at the x, "-1" has no digit to start with,
        // and a number too large for size_t reports an error. An empty field is treated as absent
        // and leaves the length at 0.
        if (error != std::errc() || end != field.data() + field.size())
            return unexpected(std::string(text::kBadHeader));
        if (length > kMaxBodyBytes) return unexpected(std::string(text::kTooLarge));
    }
    // The last receive may have brought the start of the body along with the head, so those bytes
    // are kept first.
    request->body = buffer.substr(head_end + kHeadEnd.size());
    while (request->body.size() < length)
        if (!receive_more(fd, request->body)) return unexpected(std::string(text::kConnectionClosed));
    // Cuts off bytes received beyond the announced length; without a content length the body ends
    // up empty.
    request->body.resize(length);
    return request;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE that would end the
        // process. send() may take only part of the data, so the loop goes on with the rest.
        const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string response_text(const HttpResponse& response) {
    // The length is taken from the body's size in bytes, as the header requires, not in
    // characters.
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + std::string(reason_of(response.status)) +
                      "\r\nContent-Type: " + response.content_type +
                      "\r\nContent-Length: " + std::to_string(response.body.size()) +
                      "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += response.body;
    return out;
}

}  // namespace zv::webhost
