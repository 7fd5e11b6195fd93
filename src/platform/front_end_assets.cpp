/*
 * Looks up embedded front-end files, decompresses their Brotli bodies and provides script hashes
 * for a page's content security policy. get_asset and csp_script_hashes search the stored tables
 * by exact name. inline_script_hashes instead derives hashes from page text, handing each
 * non-empty script body to csp_hash_source.
 */
#include "platform/front_end_assets.hpp"

#include <brotli/decode.h>

#include <algorithm>

#include "util/ascii.hpp"
#include "util/base64.hpp"
#include "util/sha256.hpp"
#include "util/text_bytes.hpp"

namespace zv::platform {
namespace {

std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> stream) {
    struct Decoder {
        BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
        // The destructor frees the decoder state on every return path.
        ~Decoder() { BrotliDecoderDestroyInstance(state); }
    } decoder;
    if (!decoder.state) return std::nullopt;

    std::vector<std::uint8_t> out;
    std::size_t available_in = stream.size();
    const std::uint8_t* next_in = stream.data();
    while (true) {
        std::uint8_t chunk[64 * 1024];
        std::size_t available_out = sizeof chunk;
        std::uint8_t* next_out = chunk;
        const auto result =
            BrotliDecoderDecompressStream(decoder.state, &available_in, &next_in, &available_out, &next_out, nullptr);
        // next_out has moved past the last byte written, so only the filled part of the chunk is
        // appended.
        out.insert(out.end(), chunk, next_out);
        // Bytes left over after the end of the stream make the whole asset invalid.
        if (result == BROTLI_DECODER_RESULT_SUCCESS)
            return available_in == 0 ? std::optional(std::move(out)) : std::nullopt;
        // The entire input was supplied at the start, so a request for more means a truncated
        // stream and fails like corrupt data. Only a full chunk leads to another round.
        if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
    }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FrontEndAssets::get_asset(std::string_view path) const {
    const auto it = std::find_if(files.begin(), files.end(), [&](const EmbeddedAsset& f) { return f.path == path; });
    if (it == files.end()) return std::nullopt;
    return decompress(it->brotli_body);
}

std::vector<std::string> FrontEndAssets::csp_script_hashes(std::string_view page) const {
    // A page without an entry of its own still gets the global hashes.
    std::vector<std::string> hashes(global_script_hashes.begin(), global_script_hashes.end());
    const auto it = std::find_if(pages.begin(), pages.end(), [&](const PageScriptHashes& p) { return p.page == page; });
    if (it != pages.end()) hashes.insert(hashes.end(), it->hashes.begin(), it->hashes.end());
    return hashes;
}

std::string csp_hash_source(std::span<const std::uint8_t> script) {
    // The single quotes belong to the policy syntax and are part of the returned text.
    std::string source = "'sha256-";
    util::append_base64(source, util::sha256(script));
    source += '\'';
    return source;
}

std::vector<std::string> inline_script_hashes(std::string_view page) {
    constexpr std::string_view kOpen = "<script";
    constexpr std::string_view kClose = "</script";
    // The lowercase copy serves only for searching. Bodies are cut from the original page at the
    // same offsets, since a browser hashes the script exactly as written.
    const std::string lower = util::ascii_lowercase(page);
    std::vector<std::string> hashes;
    for (std::size_t at = lower.find(kOpen); at != std::string::npos; at = lower.find(kOpen, at + 1)) {
        // "<scripts>" or "<script-x>" are other elements.
        const std::size_t name_end = at + kOpen.size();
        if (name_end >= lower.size() || std::string_view(" \t\r\n>").find(lower[name_end]) == std::string_view::npos)
            continue;
        const std::size_t open_end = lower.find('>', name_end);
        if (open_end == std::string::npos) break;
        const std::size_t close = lower.find(kClose, open_end);
        if (close == std::string::npos) break;
        // In "<script>a()</script>" open_end is 7 and close is 11, so 3 bytes from offset 8 are
        // hashed. An empty body, usual for a script with a src, adds nothing.
        if (close > open_end + 1)
            hashes.push_back(csp_hash_source(util::text_bytes(page.substr(open_end + 1, close - open_end - 1))));
        // Resuming at the closing tag keeps a "<script" inside the body from being taken for
        // another element.
        at = close;
    }
    return hashes;
}

}  // namespace zv::platform
