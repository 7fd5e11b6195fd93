/*
 * Splits a path's last component at its final dot and hands back one side of it, provided that
 * side is valid UTF-8.
 */
#include "importer/file_name.hpp"

#include "util/unicode_text.hpp"

namespace zv::importer {
namespace {

// Where the last extension's "." is; npos when the name has none ("name", ".hidden").
std::size_t extension_dot(const std::string& name) {
    const auto dot = name.rfind('.');
    // A dot at index 0 does not count: ".png" has no extension, while "a.tar.gz" gives 5.
    return dot == 0 ? std::string::npos : dot;
}

std::optional<std::string> valid_text(std::string text) {
    if (!util::is_valid_utf8(text)) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> file_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const auto dot = extension_dot(name);
    if (dot == std::string::npos) return std::nullopt;
    return valid_text(name.substr(dot + 1));
}

std::optional<std::string> file_stem(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    // With npos as its count, substr takes the whole name.
    std::string stem = name.substr(0, extension_dot(name));
    if (stem.empty()) return std::nullopt;
    return valid_text(std::move(stem));
}

}  // namespace zv::importer
