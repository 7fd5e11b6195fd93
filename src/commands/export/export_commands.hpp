#pragma once
// The export commands of guides and handbooks, the multilingual bundle, and showing an export's
// folder. Each checks the administrator's export rules before it looks at the vault.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "commands/app_state.hpp"
#include "exporter/export_context.hpp"
#include "model/command_results.hpp"
#include "model/export_options.hpp"
#include "policy/enforced_policy.hpp"
#include "util/result.hpp"

namespace zv::commands {

// Whose pictures an export shows: a guide's export every capture it can show (sub-steps and steps
// in branch cases included), a handbook or a multilingual bundle only the top-level steps' own.
enum class PictureScope { ExportedCaptures, TopLevelSteps };

// Adds the image names of the captures of `items` in `scope` to `names`.
void add_shown_image_names(const std::vector<model::GuideItem>& items, PictureScope scope,
                           std::unordered_set<std::string>& names);

// The pictures of every export path: each picture named in `names` is loaded from `vault` when the
// export asks for it, so that only the pictures in flight are in memory; one that cannot be loaded
// is left out. The vault must stay open, its lock held, until the export ends.
exporter::StoredPictures vault_pictures(const storage::OpenVault& vault, std::unordered_set<std::string> names);

// The format is listed in `blockedExportFormats` (exact, case-sensitive).
Result<void, std::string> check_format_allowed(const policy::EnforcedPolicy& policy, std::string_view format);
// A shared package that the policy wants encrypted would be written without encryption: the user
// did not ask for encryption, or gave no password that is more than white space.
Result<void, std::string> check_package_encryption(const policy::EnforcedPolicy& policy, std::string_view format,
                                                   const model::ExportOptions& options);

Result<model::ExportResult, std::string> export_guide(AppState& state, std::string guide_id, std::string format,
                                                      std::string output_path, model::ExportOptions options,
                                                      std::string privacy_check_token);

Result<model::ExportResult, std::string> export_handbook(AppState& state, std::string handbook_id, std::string format,
                                                         std::string output_path, bool include_checkboxes,
                                                         std::string privacy_check_token);

// One export per language into `output_dir`, of the guide in that source language (the stored guide
// is not changed).
Result<model::BundleExportResult, std::string> export_multilingual_bundle(
    AppState& state, std::string guide_id, std::string format, std::vector<std::string> languages,
    std::string output_dir, model::ExportOptions options, std::string privacy_check_token);

// Opens the folder `path` names, or the folder holding the file it names, in the desktop's file
// viewer.
Result<void, std::string> open_export_folder(PlatformServices& platform, std::string path);

}  // namespace zv::commands
