#pragma once
// The front-end files built into the program: each file's body stored as one brotli stream, looked
// up by its exact path ("/index.html", "/assets/..."), with the SHA-256 hashes of the scripts that
// the page's content security policy must allow. The table is generated when the program is built
// and is read-only, so any thread may read it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zv::platform {

// The path of the start page among the files.
inline constexpr std::string_view kStartPage = "/index.html";

struct EmbeddedAsset {
    std::string_view path;
    std::span<const std::uint8_t> brotli_body;
};

// The hashes of one page's inline scripts.
struct PageScriptHashes {
    std::string_view page;
    std::span<const std::string_view> hashes;
};

struct FrontEndAssets {
    std::span<const EmbeddedAsset> files;
    // "'sha256-<base64>'" of every script file, in table order.
    std::span<const std::string_view> global_script_hashes;
    std::span<const PageScriptHashes> pages;

    // The decompressed body of the file with exactly this path; none for an unknown path or a body
    // that does not decompress.
    std::optional<std::vector<std::uint8_t>> get_asset(std::string_view path) const;
    // The global script hashes followed by the page's own inline-script hashes.
    std::vector<std::string> csp_script_hashes(std::string_view page) const;
};

// The hash source text of a script for a content security policy: "'sha256-" + base64 + "'".
std::string csp_hash_source(std::span<const std::uint8_t> script);

// The hash sources of a page's inline scripts: every <script> element with content, in page order.
std::vector<std::string> inline_script_hashes(std::string_view page);

}  // namespace zv::platform
