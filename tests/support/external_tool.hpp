#pragma once
// Output checked by the real programs that read it, and the files handed to them.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace zv::test {

// Runs a shell command; its exit status and what it printed on either stream.
inline std::pair<int, std::string> run_tool(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    char chunk[4096];
    while (const std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    return {pclose(pipe), output};
}

// The document that headless Chromium builds from the HTML file, with a fresh profile in `profile`.
inline std::pair<int, std::string> dump_dom(const std::filesystem::path& html, const std::filesystem::path& profile) {
    return run_tool(
        "(/usr/bin/chromium --headless --no-sandbox --disable-gpu --disable-background-networking "
        "--disable-component-update --disable-sync --no-first-run --user-data-dir='" +
        profile.string() + "' --dump-dom 'file://" + html.string() + "' 2>/dev/null)");
}

inline void write_text_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string read_text_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace zv::test
