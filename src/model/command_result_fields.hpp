/*
 * Pairs the JSON keys of result records with pointers to the members that supply the values. The
 * tables are specializations of RecordFields, chosen by record type at compile time, and
 * command_results.cpp includes them before it passes its records to json::write_record. Each key
 * is the member's name in camel case, such as "guideId" for guide_id, but it is a separate
 * literal: renaming a member leaves the key as it was. Nothing in this header notices a member
 * without an entry, so a new one needs its own field() call.
 */
#pragma once
// Field tables of the records that are only ever written: command results and their rows.

#include <tuple>

#include "json/record_fields.hpp"
#include "model/command_results.hpp"
#include "model/export_options.hpp"

namespace zv::json {

// An explicit specialization has to be declared before the first use that would instantiate the
// primary template for the same type, so code that writes these records includes this header
// first.
template <>
struct RecordFields<model::RecordingStatus> {
    using T = model::RecordingStatus;
    // Holds member pointers and no values, so one constant table serves all instances of the
    // record.
    static constexpr auto fields =
        std::make_tuple(field("state", &T::state), field("guideId", &T::guide_id), field("mode", &T::mode),
                        field("elapsedSeconds", &T::elapsed_seconds), field("stepCount", &T::step_count));
};

template <>
struct RecordFields<model::RecordingStopResult> {
    using T = model::RecordingStopResult;
    static constexpr auto fields =
        std::make_tuple(field("guideId", &T::guide_id), field("recordedSteps", &T::recorded_steps));
};

// Carries the guide's id next to the step's, so a receiver can place the step without having asked
// for it.
template <>
struct RecordFields<model::StepRecordedPayload> {
    using T = model::StepRecordedPayload;
    static constexpr auto fields = std::make_tuple(field("guideId", &T::guide_id), field("stepId", &T::step_id),
                                                   field("totalSteps", &T::total_steps));
};

template <>
struct RecordFields<model::WindowInfo> {
    using T = model::WindowInfo;
    // The window's position stays one nested value under "rect", unlike the four flat target keys
    // of DemoStep.
    static constexpr auto fields = std::make_tuple(field("handle", &T::handle), field("title", &T::title),
                                                   field("processName", &T::process_name), field("rect", &T::rect));
};

template <>
struct RecordFields<model::CaptureTargets> {
    using T = model::CaptureTargets;
    static constexpr auto fields = std::make_tuple(field("displays", &T::displays), field("windows", &T::windows));
};

template <>
struct RecordFields<model::CaptureImageResult> {
    using T = model::CaptureImageResult;
    // A data URL is long: from 683 bytes on, a text may need 6 * 683 + 2 = 4100 bytes, more than
    // the writer's 4096-byte chunk, so Writer::quoted appends it straight to the output.
    static constexpr auto fields =
        std::make_tuple(field("captureId", &T::capture_id), field("imageDataUrl", &T::image_data_url),
                        field("width", &T::width), field("height", &T::height));
};

template <>
struct RecordFields<model::OcrLine> {
    using T = model::OcrLine;
    static constexpr auto fields = std::make_tuple(field("text", &T::text), field("rect", &T::rect));
};

template <>
struct RecordFields<model::OcrResult> {
    using T = model::OcrResult;
    static constexpr auto fields = std::make_tuple(field("lines", &T::lines), field("warning", &T::warning));
};

// A flat row, not nested in its capture, so it has to bring the capture's id and the step's label
// itself. The finding's own id becomes "findingId" to stay apart from "captureId", and the masking
// annotation has no key here.
template <>
struct RecordFields<model::PrivacyFindingRow> {
    using T = model::PrivacyFindingRow;
    static constexpr auto fields = std::make_tuple(
        field("captureId", &T::capture_id), field("stepLabel", &T::step_label), field("findingId", &T::finding_id),
        field("kind", &T::kind), field("rect", &T::rect), field("status", &T::status));
};

// Shares "captureId" and "stepLabel" with PrivacyFindingRow, so warnings and findings about one
// picture can be matched by the same keys.
template <>
struct RecordFields<model::PrivacyWarning> {
    using T = model::PrivacyWarning;
    static constexpr auto fields =
        std::make_tuple(field("captureId", &T::capture_id), field("stepLabel", &T::step_label),
                        field("reason", &T::reason), field("message", &T::message));
};

template <>
struct RecordFields<model::PrivacyScanResult> {
    using T = model::PrivacyScanResult;
    // Warnings have a list of their own, so a picture with a warning does not have to appear among
    // the findings.
    static constexpr auto fields = std::make_tuple(field("guideId", &T::guide_id), field("findings", &T::findings),
                                                   field("warnings", &T::warnings));
};

template <>
struct RecordFields<model::PrivacyScanProgress> {
    using T = model::PrivacyScanProgress;
    // Both numbers are sent together, so a receiver can work out the share done without keeping a
    // total from an earlier message.
    static constexpr auto fields =
        std::make_tuple(field("guideId", &T::guide_id), field("checkedPictures", &T::checked_pictures),
                        field("totalPictures", &T::total_pictures));
};

template <>
struct RecordFields<model::PrivacyTokenResult> {
    using T = model::PrivacyTokenResult;
    static constexpr auto fields = std::make_tuple(field("token", &T::token), field("expiresAt", &T::expires_at));
};

template <>
struct RecordFields<model::AppInitState> {
    using T = model::AppInitState;
    static constexpr auto fields =
        std::make_tuple(field("initialized", &T::initialized), field("locked", &T::locked),
                        field("hasPendingRecoverySession", &T::has_pending_recovery_session));
};

template <>
struct RecordFields<model::RuntimeModeInfo> {
    using T = model::RuntimeModeInfo;
    static constexpr auto fields =
        std::make_tuple(field("isPortable", &T::is_portable), field("vaultPath", &T::vault_path));
};

template <>
struct RecordFields<model::RecoveryCheckResult> {
    using T = model::RecoveryCheckResult;
    // The table has no conditions: the keys that describe a session are listed whatever "found"
    // says, so a reader should test "found" first.
    static constexpr auto fields = std::make_tuple(field("found", &T::found), field("guideId", &T::guide_id),
                                                   field("stepCount", &T::step_count), field("savedAt", &T::saved_at));
};

template <>
struct RecordFields<model::FlowchartResult> {
    using T = model::FlowchartResult;
    // Double quotes in the SVG text are escaped by the writer, so width="10" grows from 10 to 12
    // bytes inside the JSON string.
    static constexpr auto fields = std::make_tuple(field("svg", &T::svg), field("nodeCount", &T::node_count));
};

template <>
struct RecordFields<model::BundleExportResult> {
    using T = model::BundleExportResult;
    // std::make_tuple keeps even a single entry a tuple, so this table has the same form as the
    // longer ones.
    static constexpr auto fields = std::make_tuple(field("exportedFiles", &T::exported_files));
};

template <>
struct RecordFields<model::VideoScanResult> {
    using T = model::VideoScanResult;
    static constexpr auto fields =
        std::make_tuple(field("durationSeconds", &T::duration_seconds), field("candidates", &T::candidates));
};

template <>
struct RecordFields<model::EventLogEntry> {
    using T = model::EventLogEntry;
    static constexpr auto fields = std::make_tuple(
        field("channel", &T::channel), field("level", &T::level), field("timeCreated", &T::time_created),
        field("provider", &T::provider), field("eventId", &T::event_id), field("summary", &T::summary));
};

template <>
struct RecordFields<model::CreditEntry> {
    using T = model::CreditEntry;
    static constexpr auto fields =
        std::make_tuple(field("name", &T::name), field("license", &T::license), field("purpose", &T::purpose));
};

template <>
struct RecordFields<model::DemoStep> {
    using T = model::DemoStep;
    // The target's position and size are four separate keys. Width and height of the picture have
    // similar names, and swapping two member pointers of the same type would still compile.
    static constexpr auto fields =
        std::make_tuple(field("stepNum", &T::step_num), field("instruction", &T::instruction),
                        field("imageDataUrl", &T::image_data_url), field("width", &T::width),
                        field("height", &T::height), field("targetX", &T::target_x), field("targetY", &T::target_y),
                        field("targetW", &T::target_w), field("targetH", &T::target_h));
};

// The one record in this header for which command_results.cpp defines no write_json overload.
template <>
struct RecordFields<model::ExportResult> {
    using T = model::ExportResult;
    static constexpr auto fields =
        std::make_tuple(field("outputPath", &T::output_path), field("fileSizeBytes", &T::file_size_bytes));
};

}  // namespace zv::json
