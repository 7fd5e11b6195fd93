/*
 * Works out where an export is written and what its file is called, creating no folder itself.
 * Names are built from the format table, and a format missing there gives no name, which the
 * export commands turn into a refusal. The output path follows the rules of the running platform
 * through std::filesystem, while the Windows path helpers work on the text alone and so answer
 * alike on any platform.
 */
#include "commands/export/export_paths.hpp"

#include "exporter/export_formats.hpp"
#include "util/ascii.hpp"
#include "util/unicode_text.hpp"

namespace zv::commands {
namespace {

constexpr std::string_view kExportFolder = "Zentrovale_Exports";
constexpr std::string_view kDocumentsFolder = "Documents";
constexpr std::string_view kProfileVariable = "USERPROFILE";
constexpr std::string_view kDefaultNamePrefix = "Zentrovale_";

bool is_separator(char c) { return c == '\\' || c == '/'; }
bool has_drive(std::string_view path) { return path.size() >= 2 && util::is_ascii_letter(path[0]) && path[1] == ':'; }

// The end of the first `count` components of `path` after `start`.
std::size_t end_of_components(std::string_view path, std::size_t start, int count) {
    // For "\\server\share\dir" with start 2 and count 2 the separators found are at 8 and 14, so
    // the result is 14 and the prefix "\\server\share". A path that runs out of separators first
    // is taken whole.
    std::size_t end = start;
    for (int i = 0; i < count; ++i) {
        end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos) return path.size();
        start = end + 1;
    }
    return end;
}

// The prefix that starts `path`, empty when there is none: a drive ("C:"), a share
// ("\\server\share"), a device or verbatim name ("\\.\COM1", "\\?\C:") or a verbatim share
// ("\\?\UNC\server\share").
std::string_view windows_root_name(std::string_view path) {
    if (has_drive(path)) return path.substr(0, 2);
    // Exactly two leading separators open a share or device name; a third one, or nothing after
    // the two, means there is no root name.
    if (path.size() < 3 || !is_separator(path[0]) || !is_separator(path[1]) || is_separator(path[2])) return {};
    // A verbatim share has "?" and "UNC" as components before the server and the share, hence
    // four.
    const int components = path.substr(2).starts_with("?\\UNC\\") ? 4 : 2;
    return path.substr(0, end_of_components(path, 2, components));
}

}  // namespace

std::filesystem::path resolve_export_dir(const platform::Environment& environment) {
    if (const auto profile = environment.variable(kProfileVariable)) {
        return std::filesystem::path(*profile) / kDocumentsFolder / kExportFolder;
    }
    return environment.temp_dir() / kExportFolder;
}

std::string resolve_output_path(const platform::Environment& environment, std::string_view output,
                                std::string_view default_name) {
    if (util::trim_unicode_whitespace(output).empty()) {
        return (resolve_export_dir(environment) / default_name).string();
    }
    const std::filesystem::path given(output);
    if (given.is_absolute()) return std::string(output);
    return (resolve_export_dir(environment) / given).string();
}

bool is_windows_absolute_path(std::string_view path) {
    // "C:\dir" is absolute; "C:dir" is not, since it depends on the current folder of that drive.
    if (has_drive(path)) return path.size() > 2 && is_separator(path[2]);
    return path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
}

std::string join_windows_path(std::string_view base, std::string_view path) {
    if (is_windows_absolute_path(path) || has_drive(path)) return std::string(path);
    // A path rooted without a drive keeps just the root name of the base: "\x" joined to "C:\a\b"
    // gives "C:\x".
    if (!path.empty() && is_separator(path[0])) return std::string(windows_root_name(base)) + std::string(path);
    std::string joined(base);
    if (!joined.empty() && !is_separator(joined.back()) && !path.empty()) joined.push_back('\\');
    joined += path;
    return joined;
}

std::optional<std::string> default_export_file_name(std::string_view id, std::string_view format) {
    const auto* known = exporter::find_export_format(format);
    if (!known) return std::nullopt;
    std::string name(kDefaultNamePrefix);
    name.append(id);
    // With the flag set, id "g1" gives "Zentrovale_g1_" followed by the format's id and extension;
    // without it the extension comes straight after "Zentrovale_g1".
    if (known->named_by_format) name.append("_").append(known->id);
    name.append(".").append(known->extension);
    return name;
}

std::optional<std::string> bundle_file_name(std::string_view guide_id, std::string_view language,
                                            std::string_view format) {
    const auto* known = exporter::find_export_format(format);
    if (!known) return std::nullopt;
    std::string name(guide_id);
    name.append("_").append(language).append(".").append(known->extension);
    return name;
}

}  // namespace zv::commands
