/*
 * Decides by text comparison whether a program is excluded, whether a title marks a private window
 * and whether typed text may be recorded. Program names on both sides pass through the same
 * normalising before they are compared. The recording rule takes the exclusion as a ready answer
 * but checks the title itself.
 */
#include "capture/text_input_rules.hpp"

#include <algorithm>

#include "capture/capture_texts.hpp"
#include "util/ascii.hpp"

namespace zv::capture {
namespace {

// The program a name stands for: ASCII lower case, without a final ".exe".
std::string program_of(std::string_view name) {
    // Lower case comes first so that the suffix is found in any letter case: "Tool.EXE" becomes
    // "tool".
    std::string program = util::ascii_lowercase(name);
    if (program.ends_with(texts::kProgramSuffix)) program.resize(program.size() - texts::kProgramSuffix.size());
    return program;
}

// `program` must already have gone through program_of; only the entry is normalised here. Aliases
// are looked up for the entry, not for the running program.
bool names_program(std::string_view entry, std::string_view program) {
    const std::string named = program_of(entry);
    if (named == program) return true;
    const auto aliases = std::ranges::find(texts::kProgramAliases, named, &texts::ProgramAliases::program);
    return aliases != std::end(texts::kProgramAliases) &&
           std::ranges::find(aliases->linux_programs, program) != std::end(aliases->linux_programs);
}

}  // namespace

bool is_excluded_app(std::string_view process_name, std::span<const std::string> excluded_apps) {
    const std::string program = program_of(process_name);
    return std::ranges::any_of(excluded_apps, [&](const std::string& entry) { return names_program(entry, program); });
}

bool is_private_browsing_title(std::string_view title) {
    const std::string lower = util::ascii_lowercase(title);
    const auto contains = [](std::string_view text, std::string_view marker) {
        return text.find(marker) != std::string_view::npos;
    };
    // ASCII markers are sought in the lowered copy and so must be lower case themselves; the
    // others are sought in the title as it stands.
    return std::ranges::any_of(texts::kPrivateTitleMarkersAscii,
                               [&](std::string_view marker) { return contains(lower, marker); }) ||
           std::ranges::any_of(texts::kPrivateTitleMarkers,
                               [&](std::string_view marker) { return contains(title, marker); });
}

bool should_record_text_input(bool typed_text_wanted, bool is_password_field, bool excluded,
                              std::string_view window_title, const std::optional<std::string>& control_kind) {
    if (excluded || is_password_field || !typed_text_wanted) return false;
    if (is_private_browsing_title(window_title)) return false;
    // An unknown control kind refuses recording.
    return control_kind &&
           std::ranges::find(texts::kTextControlKinds, *control_kind) != std::end(texts::kTextControlKinds);
}

}  // namespace zv::capture
