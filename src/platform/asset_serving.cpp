/*
 * Answers a request path with an embedded file, its content type and, for pages, a content
 * security policy. serve_asset normalises the path, tries a fixed list of candidates and takes the
 * first that yields a body. Type and policy follow the candidate that answered, not the request,
 * so an unknown "/x.png" answered by the start page is sent as text/html.
 */
#include "platform/asset_serving.hpp"

#include <array>
#include <utility>

#include "util/hex.hpp"

namespace zv::platform {
namespace {

constexpr std::string_view kPageExtension = ".html";

constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kContentTypes{{
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".wasm", "application/wasm"},
    {".txt", "text/plain"},
}};
constexpr std::string_view kUnknownContentType = "application/octet-stream";

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "%xx" escapes become their byte; a "%" without two hex digits stays as it is.
std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two more characters must follow the "%", so a text ending in "%4" keeps it literally.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = util::hex_digit_value(text[i + 1]);
            const int low = util::hex_digit_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // "%2F" gives 2 * 16 + 15 = 47, a "/". Skipping both digits means one pass only:
                // "%2541" becomes "%41", not "A".
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string with_policy_scripts(std::string_view policy, const std::vector<std::string>& hashes) {
    std::string text(policy);
    // The policy passed in must not have its own script-src, because browsers ignore a repeated
    // directive. The hashes arrive already quoted.
    text += "; script-src 'self'";
    for (const auto& hash : hashes) {
        text += ' ';
        text += hash;
    }
    return text;
}

}  // namespace

std::string_view content_type_for(std::string_view path) {
    for (const auto& [extension, type] : kContentTypes)
        if (ends_with(path, extension)) return type;
    return kUnknownContentType;
}

std::optional<ServedAsset> serve_asset(const FrontEndAssets& assets, std::string_view request_path,
                                       std::string_view policy) {
    std::string path = percent_decode(request_path);
    // Order matters here: "/" is emptied by this line, restored by the next and then replaced by
    // the start page.
    if (ends_with(path, "/")) path.pop_back();
    if (path.empty() || path[0] != '/') path.insert(0, "/");
    if (path == "/") path = kStartPage;

    // For "/guides/" the candidates are "/guides", "/guides.html", "/guides/index.html" and
    // "/index.html".
    for (const std::string& candidate :
         {path, path + std::string(kPageExtension), path + std::string(kStartPage), std::string(kStartPage)}) {
        auto body = assets.get_asset(candidate);
        // A body that fails to decompress also comes back empty, so it is passed over like a
        // missing file.
        if (!body) continue;
        ServedAsset served{candidate, std::string(content_type_for(candidate)), std::move(*body), std::nullopt};
        if (ends_with(candidate, kPageExtension))
            served.content_security_policy = with_policy_scripts(policy, assets.csp_script_hashes(candidate));
        return served;
    }
    return std::nullopt;
}

}  // namespace zv::platform
