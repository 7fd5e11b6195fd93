#pragma once
// The little HTTP/1.1 the web test host speaks: one request per connection, read whole (head and a
// body of Content-Length bytes), and one response written back before the connection closes.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace zv::webhost {

struct HttpRequest {
    std::string method;
    std::string path;   // the target without its query, still percent-escaped
    std::map<std::string, std::string, std::less<>> headers;  // names in lower case
    std::string body;

    // The header's value; empty when absent.
    std::string_view header(std::string_view name) const;
};

// Limits of what a request may hold; a larger one is refused.
inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;
inline constexpr std::size_t kMaxBodyBytes = 256 * 1024 * 1024;

// Parses the head (request line and header lines, without the blank line that ends it).
Result<HttpRequest, std::string> parse_request_head(std::string_view head);

// Reads one request from the connection `fd`.
Result<HttpRequest, std::string> read_request(int fd);

// Writes every byte; false when the peer is gone.
bool write_all(int fd, std::string_view data);

struct HttpResponse {
    int status = 200;
    std::string content_type;
    std::string body;
    std::map<std::string, std::string> headers;  // beside the content type and length
};

// The whole response as sent, closing the connection after it.
std::string response_text(const HttpResponse& response);

}  // namespace zv::webhost
