/*
 * Carries out the export commands: it checks the enforced policy, gathers the guides and the names
 * of the pictures they show, settles the output path and hands all of it to the exporter. The
 * three exports read the policy before the vault, so a forbidden format never gets as far as
 * loading a guide. Pictures travel as a callback that reads the vault while the exporter runs, so
 * the vault lock has to outlive the exporter call. The privacy token, its entry and a single time
 * go along to the exporter. Opening an export's folder stands apart and uses just the platform
 * services.
 */
#include "commands/export/export_commands.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "commands/export/export_paths.hpp"
#include "commands/export_command_texts.hpp"
#include "commands/library/handbook_commands.hpp"
#include "commands/library_texts.hpp"
#include "commands/privacy/privacy_tokens.hpp"
#include "commands/vault_access.hpp"
#include "exporter/export_runner.hpp"
#include "exporter/export_texts.hpp"
#include "exporter/exported_captures.hpp"
#include "exporter/handbook.hpp"
#include "exporter/privacy_token.hpp"
#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "util/unicode_text.hpp"

namespace zv::commands {
namespace {

// The system file viewer first; where it does not exist, the desktop's own opener.
constexpr std::array<std::string_view, 2> kFolderViewers = {"explorer", "xdg-open"};

// The source and target Results differ in their error type, so a success cannot be returned as it
// is: the value is moved out and wrapped in a new Result, while an error is replaced by its text.
template <typename T>
Result<T, std::string> with_export_message(Result<T, exporter::ExportError> outcome) {
    if (!outcome) return unexpected(exporter::message(outcome.error()));
    return std::move(outcome).value();
}

// The file name an export in `format` is written under, or the refusal of a format no writer
// knows, which has no name. The refusal comes where the writers' own would: after the privacy token
// of `target_id` is checked, before any folder is made.
Result<std::string, std::string> output_name(std::optional<std::string> name, std::string_view format,
                                             std::string_view token,
                                             const std::optional<exporter::PrivacyTokenEntry>& entry,
                                             std::string_view target_id, std::int64_t now) {
    // A known format passes without a token check here, because the exporter receives the same
    // token, entry and time afterwards.
    if (name) return std::move(*name);
    if (auto checked = exporter::check_privacy_token(token, entry, target_id, now); !checked) {
        return unexpected(exporter::message(checked.error()));
    }
    // Reached when the token is accepted but there is no name, so the unknown format is now the
    // error to report; without a name this function has no successful way out.
    return unexpected(exporter::message(exporter::ExportError::unsupported_format(format)));
}

}  // namespace

// Names are added to whatever the set already holds, so export_handbook can gather several guides
// into one set, and a picture shared by two of them is listed once.
void add_shown_image_names(const std::vector<model::GuideItem>& items, PictureScope scope,
                           std::unordered_set<std::string>& names) {
    const auto add = [&](const model::CaptureItem& capture) { names.insert(capture.image_file); };
    if (scope == PictureScope::ExportedCaptures) {
        exporter::for_each_exported_capture(items, add);
        return;
    }
    for (const auto* capture : exporter::step_capture_order(items, false)) add(*capture);
}

// The callback keeps `vault` by reference and the names through a shared pointer, so copies of the
// callback share one set instead of duplicating it. Declaring the result after the vault lock, as
// the callers do, destroys it before the lock is released.
exporter::StoredPictures vault_pictures(const storage::OpenVault& vault, std::unordered_set<std::string> names) {
    auto shown = std::make_shared<const std::unordered_set<std::string>>(std::move(names));
    return exporter::StoredPictures(
        [&vault, shown](const std::string& image_file) -> std::optional<exporter::StoredPictures::Bytes> {
            // A picture that cannot be loaded is left out; the export goes on without it.
            if (!shown->contains(image_file)) return std::nullopt;
            auto bytes = storage::load_capture_image(vault, image_file);
            if (!bytes) return std::nullopt;
            return std::move(bytes).value();
        });
}

// An empty list allows all formats. A format that no writer knows also passes here unless it is
// listed; output_name refuses it later.
Result<void, std::string> check_format_allowed(const policy::EnforcedPolicy& policy, std::string_view format) {
    const auto& blocked = policy.blockedExportFormats;
    if (std::find(blocked.begin(), blocked.end(), format) != blocked.end()) {
        return unexpected(std::string(exporter::texts::kFormatForbidden));
    }
    return {};
}

// With the rule on, a password without the request for encryption is refused, and so is the
// request with a blank password. Other formats pass whatever their options say.
Result<void, std::string> check_package_encryption(const policy::EnforcedPolicy& policy, std::string_view format,
                                                   const model::ExportOptions& options) {
    if (format == exporter::kSharedPackageFormat && policy.forbidUnencryptedZvale &&
        !(model::asks_encrypted_zvale(options) && model::has_package_password(options))) {
        return unexpected(std::string(messages::kUnencryptedPackageForbidden));
    }
    return {};
}

Result<model::ExportResult, std::string> export_guide(AppState& state, std::string guide_id, std::string format,
                                                      std::string output_path, model::ExportOptions options,
                                                      std::string privacy_check_token) {
    const auto policy = policy::lookup_enforced_policy(state.platform.registry);
    if (auto allowed = check_format_allowed(policy, format); !allowed) return unexpected(std::move(allowed).error());
    if (auto encrypted = check_package_encryption(policy, format, options); !encrypted) {
        return unexpected(std::move(encrypted).error());
    }
    // Fetched before the vault is locked, as in the other two exports, so that this function does
    // not hold the vault lock during the call.
    const auto entry = copy_token_entry(state, privacy_check_token);

    auto vault = state.vault_handle->lock();  // held through the whole export
    if (!vault->has_value()) return unexpected(std::string(messages::kVaultUnavailable));
    const storage::OpenVault& open = **vault;
    auto guide = with_vault_message(storage::load_guide(open, guide_id));
    if (!guide) return unexpected(std::move(guide).error());
    std::unordered_set<std::string> shown;
    add_shown_image_names(guide->items, PictureScope::ExportedCaptures, shown);
    const auto pictures = vault_pictures(open, std::move(shown));
    // One reading of the clock serves both output_name and the exporter, so both judge the token
    // at the same moment.
    const auto now = unix_seconds(state.platform.clock);
    auto name =
        output_name(default_export_file_name(guide_id, format), format, privacy_check_token, entry, guide_id, now);
    if (!name) return unexpected(std::move(name).error());
    const auto path = resolve_output_path(state.platform.environment, output_path, *name);
    return with_export_message(
        exporter::run_export(*guide, pictures, format, path, options, privacy_check_token, entry, now));
}

Result<model::ExportResult, std::string> export_handbook(AppState& state, std::string handbook_id, std::string format,
                                                         std::string output_path, bool include_checkboxes,
                                                         std::string privacy_check_token) {
    const auto policy = policy::lookup_enforced_policy(state.platform.registry);
    if (auto allowed = check_format_allowed(policy, format); !allowed) return unexpected(std::move(allowed).error());

    auto handbook = get_handbook(state, handbook_id);
    if (!handbook) return unexpected(std::move(handbook).error());
    std::vector<model::GuideDocument> guides;
    std::unordered_set<std::string> shown;
    // Guides are kept in the handbook's order, and a guide listed twice is loaded and added twice.
    // The first one that fails to load ends the export with its error, before any output path is
    // worked out.
    for (const auto& guide_id : handbook->guide_ids) {
        auto guide = load_guide_with_lock(state, messages::kLibraryNotInitialized, guide_id);
        if (!guide) return unexpected(std::move(guide).error());
        add_shown_image_names(guide->items, PictureScope::TopLevelSteps, shown);
        guides.push_back(std::move(guide).value());
    }
    const auto entry = copy_token_entry(state, privacy_check_token);
    const auto now = unix_seconds(state.platform.clock);
    auto name = output_name(default_export_file_name(handbook_id, format), format, privacy_check_token, entry,
                            handbook_id, now);
    if (!name) return unexpected(std::move(name).error());
    const auto path = resolve_output_path(state.platform.environment, output_path, *name);
    // The guides were loaded before this lock was taken, so the vault may have changed or closed
    // since; hence the check that follows, and a picture that has gone meanwhile is left out.
    auto vault = state.vault_handle->lock();  // held while the pictures are loaded, through the export
    if (!vault->has_value()) return unexpected(std::string(messages::kLibraryNotInitialized));
    const auto pictures = vault_pictures(**vault, std::move(shown));
    return with_export_message(exporter::export_handbook_document(*handbook, guides, pictures, format, path,
                                                                  include_checkboxes, privacy_check_token, entry, now));
}

Result<model::BundleExportResult, std::string> export_multilingual_bundle(
    AppState& state, std::string guide_id, std::string format, std::vector<std::string> languages,
    std::string output_dir, model::ExportOptions options, std::string privacy_check_token) {
    const auto policy = policy::lookup_enforced_policy(state.platform.registry);
    if (auto allowed = check_format_allowed(policy, format); !allowed) return unexpected(std::move(allowed).error());
    if (auto encrypted = check_package_encryption(policy, format, options); !encrypted) {
        return unexpected(std::move(encrypted).error());
    }
    auto guide = load_guide_with_lock(state, messages::kLibraryNotInitialized, guide_id);
    if (!guide) return unexpected(std::move(guide).error());
    const auto entry = copy_token_entry(state, privacy_check_token);
    const auto now = unix_seconds(state.platform.clock);
    auto vault = state.vault_handle->lock();  // held while the pictures are loaded, through every export
    if (!vault->has_value()) return unexpected(std::string(messages::kLibraryNotInitialized));
    std::unordered_set<std::string> shown;
    add_shown_image_names(guide->items, PictureScope::TopLevelSteps, shown);
    const auto pictures = vault_pictures(**vault, std::move(shown));

    // An empty language list gives a successful result with no files. The first failing language
    // ends the bundle with its error: the remaining ones are not tried, and the paths already
    // collected are not returned.
    model::BundleExportResult result;
    for (const auto& language : languages) {
        // Guide "g1", language "ja" and an extension of "pdf" give "g1_ja.pdf"; the language in
        // the name keeps the files apart in their one folder.
        auto name = output_name(bundle_file_name(guide_id, language, format), format, privacy_check_token, entry,
                                guide_id, now);
        if (!name) return unexpected(std::move(name).error());
        guide->source_language = language;  // each file is the guide in that language
        const auto path = (std::filesystem::path(output_dir) / *name).string();
        auto exported = with_export_message(
            exporter::run_export(*guide, pictures, format, path, options, privacy_check_token, entry, now));
        if (!exported) return unexpected(std::move(exported).error());
        result.exported_files.push_back(std::move(exported->output_path));
    }
    return result;
}

Result<void, std::string> open_export_folder(PlatformServices& platform, std::string path) {
    const std::filesystem::path given(util::trim_unicode_whitespace(path));
    if (given.empty()) return unexpected(std::string(messages::kExportPathEmpty));
    // The error-code overloads of is_directory do not throw for file system errors: a path that
    // cannot be examined counts as no folder and falls through to the next case.
    std::error_code ec;
    std::filesystem::path target;
    // A path that is itself a folder wins over its parent. For a file the parent is enough, and
    // the file need not exist: after "/out/a.pdf" is deleted, "/out" still opens.
    if (std::filesystem::is_directory(given, ec)) {
        target = given;
    } else if (given.has_parent_path() && std::filesystem::is_directory(given.parent_path(), ec)) {
        target = given.parent_path();
    } else {
        return unexpected(std::string(messages::kExportFolderNotFound));
    }
    // Absolute, so that a folder named like "-x" is never read as an option by the viewer.
    const std::array<std::string, 1> arguments = {std::filesystem::absolute(target, ec).string()};
    // Overwritten by each viewer that does not start, so when none does, the message ends with the
    // reason of the last one tried.
    std::string failure;
    for (const auto viewer : kFolderViewers) {
        auto started = platform.processes.start_detached(viewer, arguments);
        if (started) return {};
        failure = std::move(started).error().description;
    }
    return unexpected(std::string(messages::kFolderViewerFailedPrefix) + failure);
}

}  // namespace zv::commands
