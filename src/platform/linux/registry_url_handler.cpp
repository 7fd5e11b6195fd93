/*
 * Turns a scheme's open command, as stored in the registry, into the two files a freedesktop.org
 * desktop reads. The key path yields the scheme and the command yields the program, each by
 * cutting a fixed frame away from both ends. From these come a desktop entry and a new text for
 * mimeapps.list, which is edited line by line so that the user's other associations survive. The
 * command is checked before the first write, and the entry is written before the list that names
 * it.
 */
#include "platform/linux/registry_url_handler.hpp"

#include <algorithm>

#include "util/ascii.hpp"
#include "util/atomic_file.hpp"
#include "util/read_file.hpp"
#include "util/text_bytes.hpp"

namespace zv::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kClassesPrefix = "Software\\Classes\\";
constexpr std::string_view kOpenCommandSuffix = "\\shell\\open\\command";
// Begins with the quote that closes the program, so cutting this off leaves the program bare.
constexpr std::string_view kArgumentPlaceholder = "\" \"%1\"";
constexpr std::string_view kDefaultsSection = "[Default Applications]";

RegistryError invalid(std::string description) { return {RegistryErrorCode::InvalidData, std::move(description)}; }

// Backslash, slash, space and line breaks are left out, so a scheme is a single key name and can
// go unescaped into a file name and the lines of the entry.
bool is_scheme_char(char c) { return util::is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.'; }

// The program of a command written as "<program>" "%1".
std::optional<std::string_view> program_of(std::string_view command) {
    // The length check keeps the two quotes apart: the placeholder alone, six characters, starts
    // with a quote and ends as required, but the length below would wrap around.
    if (command.size() < 1 + kArgumentPlaceholder.size() || command.front() != '"' ||
        !command.ends_with(kArgumentPlaceholder)) {
        return std::nullopt;
    }
    // For "/opt/zv" "%1", 14 characters with the quotes, this takes 14 - 1 - 6 = 7 characters from
    // position 1: /opt/zv.
    return command.substr(1, command.size() - 1 - kArgumentPlaceholder.size());
}

// The Exec line of a desktop entry: the program quoted (with ", `, $ and \ escaped inside the
// quotes, then every \ escaped again for the entry's string syntax, and % doubled), then %u.
std::optional<std::string> exec_line(std::string_view program) {
    std::string exec = "\"";
    for (const char c : program) {
        // A line break would end the Exec line and start another key. The cast keeps UTF-8 bytes
        // from 0x80 up from counting as negative, and so as controls, where char is signed.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;  // no line breaks or controls
        if (c == '"' || c == '`' || c == '$') exec += "\\\\";
        // Three here and the character itself below make four: the entry's string syntax halves
        // them to two, and the quoting rules to one.
        if (c == '\\') exec += "\\\\\\";
        exec += (c == '%') ? std::string("%%") : std::string(1, c);
    }
    // %u stands outside the quotes, since field codes are not to be used inside a quoted argument.
    return exec + "\" %u";
}

Result<void, RegistryError> write_text(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!ec) {
        const auto written = util::write_file_atomically(path, util::text_bytes(text));
        if (written) return {};
        ec = written.error();
    }
    return unexpected(RegistryError{RegistryErrorCode::Io, path.string() + ": " + ec.message()});
}

// Whether `line` ("<mime type>=<entries>") associates `mime_type`.
bool is_association_of(std::string_view line, std::string_view mime_type) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    // Blanks before the "=" do not count, but the rest must match in full: "x-scheme-handler/ab"
    // does not match a line for "x-scheme-handler/abc".
    std::string_view key = line.substr(0, eq);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    return key == mime_type;
}

// mimeapps.list with `association` ("<mime type>=<entry>") as the default for its type, placed at
// the top of [Default Applications] (added when missing); older lines for the type are dropped
// from that section and every other line stays.
std::string with_default(std::string_view existing, std::string_view mime_type, std::string_view association) {
    std::string out;
    bool in_defaults = false, placed = false;
    // Places the line once, even when the section appears twice; older lines for the type are
    // dropped from both.
    const auto place = [&] {
        if (!placed) out.append(association).push_back('\n');
        placed = true;
    };
    for (std::size_t start = 0; start < existing.size();) {
        const std::size_t end = std::min(existing.find('\n', start), existing.size());
        const std::string_view line = existing.substr(start, end - start);
        start = end + 1;
        // Runs before the tests below, so the section's own header already counts as inside and
        // the new line lands directly beneath it. Any other header ends the section.
        if (line.starts_with('[')) in_defaults = line == kDefaultsSection;
        if (in_defaults && is_association_of(line, mime_type)) continue;
        out.append(line).push_back('\n');
        if (in_defaults) place();
    }
    if (!placed) {
        // A blank line sets the new section off from what comes before; an empty file needs none.
        if (!out.empty()) out.push_back('\n');
        out.append(kDefaultsSection).push_back('\n');
        place();
    }
    return out;
}

}  // namespace

std::optional<std::string> url_scheme_of_command_key(std::string_view key_path) {
    // Requires at least one character between prefix and suffix, which also keeps the lengths
    // below from wrapping. "Software\Classes\demo\shell\open\command" has 40 characters, and 40 -
    // 17 - 19 leaves the 4 of "demo".
    if (key_path.size() <= kClassesPrefix.size() + kOpenCommandSuffix.size() ||
        !registry_names_equal(key_path.substr(0, kClassesPrefix.size()), kClassesPrefix) ||
        !registry_names_equal(key_path.substr(key_path.size() - kOpenCommandSuffix.size()), kOpenCommandSuffix)) {
        return std::nullopt;
    }
    const std::string_view scheme =
        key_path.substr(kClassesPrefix.size(), key_path.size() - kClassesPrefix.size() - kOpenCommandSuffix.size());
    if (!std::ranges::all_of(scheme, is_scheme_char)) return std::nullopt;
    // Lowercase makes "Demo" and "demo" share one desktop entry and one association.
    return util::ascii_lowercase(scheme);
}

Result<void, RegistryError> register_url_handler(const UrlHandlerFiles& files, std::string_view scheme,
                                                 std::string_view command) {
    if (files.applications_dir.empty() || files.mimeapps_list.empty()) {
        return unexpected(RegistryError{RegistryErrorCode::Io, "no folder for desktop entries (HOME is not set)"});
    }
    const auto program = program_of(command);
    const auto exec = program ? exec_line(*program) : std::nullopt;
    if (!exec) return unexpected(invalid("the command is not of the form \"<program>\" \"%1\""));

    const std::string mime_type = "x-scheme-handler/" + std::string(scheme);
    const std::string entry_name = std::string(scheme) + "-url-handler.desktop";
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + std::string(scheme) +
                              " URL handler\nExec=" + *exec +
                              "\nTerminal=false\nNoDisplay=true\nMimeType=" + mime_type + ";\n";
    // If the list cannot be updated afterwards, this entry stays in place and the error is
    // returned.
    if (auto written = write_text(files.applications_dir / entry_name, entry); !written) return written;

    auto existing = util::read_file(files.mimeapps_list);
    // Only a missing list may be started from nothing; after any other read error, writing would
    // lose the associations already in it.
    if (!existing && existing.error() != std::errc::no_such_file_or_directory) {
        return unexpected(
            RegistryError{RegistryErrorCode::Io, files.mimeapps_list.string() + ": " + existing.error().message()});
    }
    const std::string_view old_text = existing ? util::bytes_text(*existing) : std::string_view();
    return write_text(files.mimeapps_list, with_default(old_text, mime_type, mime_type + "=" + entry_name));
}

}  // namespace zv::platform
