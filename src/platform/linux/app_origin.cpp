#include "platform/linux/app_origin.hpp"

#include "platform/shell_texts.hpp"

namespace zv::platform {

std::string app_uri(std::string_view path) {
    std::string uri(kAppScheme);
    uri += "://";
    uri += kAppHost;
    uri += path;
    return uri;
}

bool is_app_origin(std::string_view uri) {
    const std::string origin = app_uri("");
    if (!uri.starts_with(origin)) return false;
    // What follows the host must begin the path, query or fragment: not a longer host or a port.
    return uri.size() == origin.size() || std::string_view("/?#").find(uri[origin.size()]) != std::string_view::npos;
}

bool accepts_page_command(std::string_view window_label, std::string_view page_uri) {
    return window_label == text::kMainWindowLabel && is_app_origin(page_uri);
}

}  // namespace zv::platform
