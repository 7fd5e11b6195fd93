#pragma once
// How the shell answers a request for a path of the application's own origin from the embedded
// front-end files: any path that names none of the files shows the start page, so the page's own
// routes survive a reload.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/front_end_assets.hpp"

namespace zv::platform {

struct ServedAsset {
    std::string path;  // the entry that answered, e.g. "/index.html"
    std::string content_type;
    std::vector<std::uint8_t> body;
    // For pages only: the configured policy extended by a script-src with the page's script hashes.
    std::optional<std::string> content_security_policy;
};

// Answers `request_path` (the URL's path, still percent-escaped) under `policy`. The path is
// decoded, one trailing "/" dropped, and looked up as given, with ".html", with "/index.html",
// and finally as the start page "/index.html". None only when the start page itself is missing.
std::optional<ServedAsset> serve_asset(const FrontEndAssets& assets, std::string_view request_path,
                                       std::string_view policy);

// The content type implied by a path's extension.
std::string_view content_type_for(std::string_view path);

}  // namespace zv::platform
