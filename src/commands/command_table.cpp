/*
 * Maps each command name to a handler and to the way it is run: on the event loop or as a task,
 * and whether it sees the screen. A handler passes a body and its argument kinds to one of
 * CommandCall's adapters, which reads the arguments, calls the body and turns the outcome into an
 * answer. The choice of adapter decides what the body receives ahead of its arguments. The small
 * functions before the table tie record types to the document model's readers, and find_command()
 * looks an entry up by its name.
 */
#include "commands/command_table.hpp"

#include <algorithm>
#include <array>

#include "commands/capture/capture_commands.hpp"
#include "commands/capture/region_selection.hpp"
#include "commands/export/export_commands.hpp"
#include "commands/export/output_commands.hpp"
#include "commands/export/xliff_commands.hpp"
#include "commands/import/import_commands.hpp"
#include "commands/import/video_import_commands.hpp"
#include "commands/library/handbook_commands.hpp"
#include "commands/library/library_commands.hpp"
#include "commands/library/settings_commands.hpp"
#include "commands/library/setup_commands.hpp"
#include "commands/privacy/privacy_commands.hpp"
#include "commands/privacy/privacy_tokens.hpp"
#include "commands/recording/recording_commands.hpp"
#include "commands/recording/recovery_commands.hpp"
#include "commands/system/credits.hpp"
#include "commands/system/event_log_commands.hpp"
#include "commands/system/pending_deep_link.hpp"
#include "commands/system/runtime_info.hpp"
#include "commands/system/url_scheme.hpp"
#include "model/read_export_options.hpp"
#include "model/read_geometry.hpp"
#include "model/read_guide.hpp"
#include "model/read_guide_mode.hpp"
#include "model/read_handbook.hpp"
#include "model/read_settings.hpp"

namespace zv::commands {
namespace {

// Sets only the name and the handler. Where the command runs and whether it sees the screen are
// left to the defaults of CommandEntry.
constexpr CommandEntry on_loop(std::string_view name, CallHandler handler) { return {name, handler}; }
constexpr CommandEntry as_task(std::string_view name, CallHandler handler) { return {name, handler, RunsOn::task}; }
// The same, for a command that sees the screen or the user's input.
constexpr CommandEntry on_screen(std::string_view name, CallHandler handler, RunsOn runs_on = RunsOn::loop) {
    // The true is the screen mark, and this is the only helper that sets it. A command that reads
    // the screen but is listed through on_loop() or as_task() would be left with the default mark.
    return {name, handler, runs_on, true};
}

// These wrappers fix the type and its reader and leave the key to the table line. They all give a
// Required kind, so a missing key fails the call before the body runs.
Required<model::CaptureScope> scope(std::string_view key) { return record(key, model::read_capture_scope); }
Required<model::Rect> rect(std::string_view key) { return record(key, model::read_rect); }
Required<model::ExportOptions> export_options(std::string_view key) { return record(key, model::read_export_options); }
Required<model::GuideDocument> guide(std::string_view key) {
    return record(key, model::read_guide_document_from_value);
}
Required<model::GuideMode> guide_mode(std::string_view key) {
    // Naming the type makes the parameter exactly ValueReader<GuideMode>, so the reader is
    // converted to that pointer type and T is not deduced from it.
    return record<model::GuideMode>(key, model::read_guide_mode_from_value);
}
Required<model::AppSettings> settings(std::string_view key) { return record(key, model::read_app_settings); }
Required<model::HandbookDocument> handbook(std::string_view key) { return record(key, model::read_handbook_document); }

// A successful registration becomes {"registered": true}. A failure is answered as an error text,
// so the map does not report false.
Result<model::FlagMapResult, std::string> register_url_scheme_command(const PlatformServices& platform) {
    auto registered = register_url_scheme(platform.registry, platform.environment);
    if (!registered) return unexpected(std::move(registered).error());
    return model::FlagMapResult{{"registered", true}};
}

RegionSelection select_region(platform::AppHandle& app, AppState& state) {
    PlatformServices& platform = state.platform;
    // The lambda refers to the services inside the state, not to a copy, so the selector works on
    // the same border object that is hidden before it starts.
    return select_region_interactive(app, platform.preview_border,
                                     [&platform] { return run_region_selector(platform); });
}

// Arguments are listed in the order they are read: the first that cannot be read answers the call.
const std::array kCommands = {
    // Start, vault and guides.
    on_loop("get_app_init_state", [](CommandCall& c) { return c.with_state(get_app_init_state); }),
    on_loop("get_runtime_mode_info", [](CommandCall& c) { return c.with_state(get_runtime_mode_info); }),
    on_loop("complete_initial_setup", [](CommandCall& c) { return c.with_state(complete_initial_setup); }),
    on_loop("unlock_with_recovery_key",
            [](CommandCall& c) { return c.with_state(unlock_with_recovery_key, secret("recoveryKey")); }),
    on_loop("list_guides", [](CommandCall& c) { return c.with_state(list_guides); }),
    on_loop("search_guides", [](CommandCall& c) { return c.with_state(search_guides, text("query")); }),
    on_loop("get_guide", [](CommandCall& c) { return c.with_state(get_guide, text("guideId")); }),
    on_loop(
        "create_guide",
        [](CommandCall& c) { return c.with_state(create_guide, text("title"), guide_mode("mode"), text("language")); }),
    on_loop("save_guide", [](CommandCall& c) { return c.with_state(save_guide, guide("guide")); }),
    on_loop("delete_guide", [](CommandCall& c) { return c.with_state(delete_guide, text("guideId")); }),
    on_loop("list_guide_revisions", [](CommandCall& c) { return c.with_state(list_guide_revisions, text("guideId")); }),
    on_loop("restore_guide_revision",
            [](CommandCall& c) { return c.with_state(restore_guide_revision, text("guideId"), text("revisionId")); }),
    on_loop("get_capture_image_data_url",
            [](CommandCall& c) { return c.with_state(get_capture_image_data_url, text("imageFile")); }),

    // Recovery copy of a recording.
    on_loop("check_pending_recovery_session",
            [](CommandCall& c) { return c.with_state(check_pending_recovery_session); }),
    on_loop("restore_recovery_session", [](CommandCall& c) { return c.with_state(restore_recovery_session); }),
    on_loop("discard_recovery_session", [](CommandCall& c) { return c.with_state(discard_recovery_session); }),

    // Settings, policy, deep links and system services.
    on_loop("get_settings", [](CommandCall& c) { return c.with_state(get_settings); }),
    on_loop("update_settings", [](CommandCall& c) { return c.with_state(update_settings, settings("settings")); }),
    on_loop("get_enforced_policy", [](CommandCall& c) { return c.with_platform(get_enforced_policy); }),
    on_loop("register_url_scheme", [](CommandCall& c) { return c.with_platform(register_url_scheme_command); }),
    on_loop("consume_pending_deep_link", [](CommandCall& c) { return c.with_state(consume_pending_deep_link); }),
    on_loop("collect_windows_event_logs",
            [](CommandCall& c) { return c.with_platform(collect_event_logs_if_allowed); }),
    on_loop("get_third_party_licenses", [](CommandCall& c) { return c.without_state(get_third_party_licenses); }),
    on_loop("generate_offline_qr_svg",
            [](CommandCall& c) { return c.without_state(generate_offline_qr_svg, text("text")); }),

    // Recording and capture.
    on_screen("start_recording",
              [](CommandCall& c) {
                  // The shared handle is passed on as it is, not dereferenced as for
                  // select_region. The mode is read as plain text, so reading the arguments
                  // accepts any string here, while create_guide has its mode read by guide_mode().
                  return c.with_shared_app_and_state(start_recording, text("guideId"), scope("scope"), text("mode"));
              }),
    on_loop("pause_recording", [](CommandCall& c) { return c.with_state(pause_recording); }),
    on_loop("resume_recording", [](CommandCall& c) { return c.with_state(resume_recording); }),
    on_loop("stop_recording", [](CommandCall& c) { return c.with_state(stop_recording); }),
    on_screen("list_capture_targets", [](CommandCall& c) { return c.with_platform(list_capture_targets); }),
    on_screen("show_capture_preview_border",
              [](CommandCall& c) { return c.with_platform(show_capture_preview_border, rect("rect")); }),
    on_loop("hide_capture_preview_border", [](CommandCall& c) { return c.with_platform(hide_capture_preview_border); }),
    on_screen(
        "select_region_interactive", [](CommandCall& c) { return c.with_app_and_state(select_region); }, RunsOn::task),
    on_screen("capture_single_screenshot",
              [](CommandCall& c) { return c.with_state(capture_single_screenshot, scope("scope")); }),
    on_screen("capture_scrolling_screenshot",
              [](CommandCall& c) {
                  // A call without maxScrolls, or with null there, gets the default. Any other
                  // value goes to the reader, and if that fails the call is answered with the
                  // argument error and does not fall back to the default.
                  return c.with_state(capture_scrolling_screenshot, scope("scope"),
                                      optional_unsigned("maxScrolls", kDefaultMaxScrolls));
              }),
    on_screen("retake_step_capture",
              [](CommandCall& c) {
                  // The values reach the body by position. The three ids are all strings, so
                  // swapping two of them here would still compile and hand the body the wrong id;
                  // keep this order equal to the parameters of retake_step_capture().
                  return c.with_state(retake_step_capture, text("guideId"), text("stepId"), text("captureId"),
                                      scope("scope"), flag("keepAnnotations"));
              }),
    on_loop("set_desktop_clean_mode",
            [](CommandCall& c) { return c.with_platform(set_desktop_clean_mode, flag("hideIcons")); }),
    as_task("extract_text_from_capture",
            [](CommandCall& c) { return c.with_state(extract_text_from_capture, text("imageFile")); }),

    // Privacy check and export.
    as_task("scan_guide_privacy",
            [](CommandCall& c) { return c.with_app_and_state(scan_guide_privacy_reporting, text("guideId")); }),
    on_loop("apply_privacy_mask",
            [](CommandCall& c) {
                // Takes an array of finding ids, so a single finding still has to come as a list
                // of one.
                return c.with_state(apply_privacy_mask, text("guideId"), text("captureId"), text_list("findingIds"));
            }),
    on_loop("ignore_privacy_finding",
            [](CommandCall& c) {
                // Takes exactly one finding under the singular key findingId, unlike the mask
                // command above.
                return c.with_state(ignore_privacy_finding, text("guideId"), text("captureId"), text("findingId"));
            }),
    on_loop("issue_privacy_check_token",
            [](CommandCall& c) {
                // The flag is required: leaving out acknowledgeWarnings is an argument error and
                // is not taken as false.
                return c.with_state(issue_privacy_check_token, text("guideId"), flag("acknowledgeWarnings"));
            }),
    on_loop("export_guide",
            [](CommandCall& c) {
                // The token is read last, so a call with unreadable options and no token is
                // answered with the error about the options. Reading only asks that the token be a
                // string; whether it is accepted is up to the body.
                return c.with_state(export_guide, text("guideId"), text("format"), text("outputPath"),
                                    export_options("options"), text("privacyCheckToken"));
            }),
    on_loop("open_export_folder", [](CommandCall& c) { return c.with_platform(open_export_folder, text("path")); }),
    on_loop("copy_steps_to_clipboard",
            [](CommandCall& c) {
                // The ids are read as a list before the format and the token. An empty array is
                // still a readable list, so that case reaches the body.
                return c.with_state(copy_steps_to_clipboard, text("guideId"), text_list("stepIds"), text("format"),
                                    text("privacyCheckToken"));
            }),
    on_loop("generate_guide_flowchart_svg",
            [](CommandCall& c) { return c.with_state(generate_guide_flowchart_svg, text("guideId")); }),
    on_loop("export_xliff",
            [](CommandCall& c) {
                // Four strings in a row, which the compiler cannot tell apart: the order here must
                // follow the parameters of export_xliff().
                return c.with_state(export_xliff, text("guideId"), text("targetLanguage"), text("outputPath"),
                                    text("privacyCheckToken"));
            }),
    on_loop("import_xliff",
            [](CommandCall& c) { return c.with_state(import_xliff, text("guideId"), text("filePath")); }),
    on_loop("export_multilingual_bundle",
            [](CommandCall& c) {
                // The destination key is outputDir here, not outputPath as in export_guide. Keys
                // are looked up exactly as written, so a call that uses the other name fails as a
                // missing key.
                return c.with_state(export_multilingual_bundle, text("guideId"), text("format"), text_list("languages"),
                                    text("outputDir"), export_options("options"), text("privacyCheckToken"));
            }),

    // Import.
    on_loop(
        "import_zvale_file",
        [](CommandCall& c) { return c.with_state(import_zvale_file, text("filePath"), optional_secret("password")); }),
    on_loop("import_image_folder_cmd",
            [](CommandCall& c) {
                // Folder, title and language are all strings matched to the body by position only.
                return c.with_state(import_image_folder_cmd, text("folderPath"), text("title"), text("language"));
            }),
    on_loop("import_psr_archive_cmd",
            [](CommandCall& c) { return c.with_state(import_psr_archive_cmd, text("filePath"), text("language")); }),
    on_loop("extract_video_scene_candidates",
            [](CommandCall& c) {
                // The body gets the platform services but not the application state. A missing or
                // null threshold gives the default, and a whole number is as good as a fraction,
                // since the reader takes any number as a double.
                return c.with_platform(extract_video_scene_candidates, text("filePath"),
                                       optional_number("threshold", kDefaultSceneThreshold));
            }),
    on_loop("import_video_frames_as_guide",
            [](CommandCall& c) {
                // The candidates come from the caller as JSON and are not worked out again. Their
                // type is deduced from the return type of the reader, so this line needs no
                // wrapper like those above the table.
                return c.with_state(import_video_frames_as_guide, text("title"), text("language"),
                                    record("candidates", model::read_video_scene_candidate_list));
            }),

    // Handbooks.
    on_loop("list_handbooks", [](CommandCall& c) { return c.with_state(list_handbooks); }),
    on_loop("get_handbook", [](CommandCall& c) { return c.with_state(get_handbook, text("handbookId")); }),
    on_loop("save_handbook", [](CommandCall& c) { return c.with_state(save_handbook, handbook("handbook")); }),
    on_loop("delete_handbook", [](CommandCall& c) { return c.with_state(delete_handbook, text("handbookId")); }),
    on_loop("issue_handbook_privacy_token",
            [](CommandCall& c) {
                // As for guides, the acknowledgement must be given as true or false; leaving it
                // out fails the call.
                return c.with_state(issue_handbook_privacy_token, text("handbookId"), flag("acknowledgeWarnings"));
            }),
    on_loop("export_handbook",
            [](CommandCall& c) {
                // includeCheckboxes has no default, so each caller has to send it. It stands
                // between the path and the token, and a missing flag is therefore reported before
                // a missing token.
                return c.with_state(export_handbook, text("handbookId"), text("format"), text("outputPath"),
                                    flag("includeCheckboxes"), text("privacyCheckToken"));
            }),
};

}  // namespace

// The span refers to the array itself, which lives until the program ends, so callers may keep it.
std::span<const CommandEntry> command_table() { return kCommands; }

const CommandEntry* find_command(std::string_view name) {
    // A linear search that compares whole names, case included. The first match wins, so a second
    // entry with the same name would not be reached.
    const auto it =
        std::find_if(kCommands.begin(), kCommands.end(), [&](const CommandEntry& entry) { return entry.name == name; });
    // Points into the table, so the caller must not free it. An unknown name gives null, which has
    // to be tested before the handler is used.
    return it == kCommands.end() ? nullptr : &*it;
}

}  // namespace zv::commands
