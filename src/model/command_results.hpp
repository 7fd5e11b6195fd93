#pragma once
// Records that exist only to carry a command's answer to the front end, their rows, and the small
// maps some commands answer with. All are written compact; only VideoSceneCandidate is read back.
// Each `write_*` result call turns one answer into its JSON text.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.hpp"
#include "json/writer.hpp"
#include "model/capture.hpp"
#include "model/compact_text.hpp"
#include "model/geometry.hpp"
#include "model/guide.hpp"
#include "model/localized_text.hpp"

namespace zv::model {

inline constexpr std::string_view kRecordingStateRecording = "recording";
inline constexpr std::string_view kRecordingStatePaused = "paused";
inline constexpr std::string_view kRecordingStateIdle = "idle";

// Default-constructed: the status without a recording session.
struct RecordingStatus {
    std::string state = std::string(kRecordingStateIdle);
    std::optional<std::string> guide_id;
    std::optional<std::string> mode;  // the mode text the session was started with
    std::uint64_t elapsed_seconds = 0;  // paused time included
    std::uint64_t step_count = 0;
    bool operator==(const RecordingStatus&) const = default;
};

// The answer of stopping a recording.
struct RecordingStopResult {
    std::string guide_id;  // "" when no recording was running
    std::uint64_t recorded_steps = 0;
    bool operator==(const RecordingStopResult&) const = default;
};

// The payload of the event that announces each recorded step.
struct StepRecordedPayload {
    std::string guide_id;
    std::string step_id;
    std::uint64_t total_steps = 0;  // steps stored by this recording so far, this one included
    bool operator==(const StepRecordedPayload&) const = default;
};

struct WindowInfo {
    std::string handle;  // "hwnd-<decimal handle>", as a capture scope selects it
    std::string title;
    std::string process_name;
    Rect rect;
    bool operator==(const WindowInfo&) const = default;
};

struct CaptureTargets {
    std::vector<DisplayInfo> displays;
    std::vector<WindowInfo> windows;
    bool operator==(const CaptureTargets&) const = default;
};

struct CaptureImageResult {
    std::string capture_id;      // "single-" or "scroll-" and a UUID
    std::string image_data_url;  // "data:image/png;base64,..."
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const CaptureImageResult&) const = default;
};

struct OcrLine {
    std::string text;
    Rect rect;  // picture pixels
    bool operator==(const OcrLine&) const = default;
};

struct OcrResult {
    std::vector<OcrLine> lines;
    std::optional<std::string> warning;  // set when recognition could not be done in full
    bool operator==(const OcrResult&) const = default;
};

struct PrivacyFindingRow {
    std::string capture_id;
    std::string step_label;  // "ステップ <n>", n counted from 1 among top-level steps
    std::string finding_id;
    PiiKind kind = PiiKind::Email;
    Rect rect;
    FindingStatus status = FindingStatus::Pending;
    bool operator==(const PrivacyFindingRow&) const = default;
};

inline constexpr std::string_view kOcrLanguagePackMissingReason = "ocr_language_pack_missing";

struct PrivacyWarning {
    std::string capture_id;
    std::string step_label;
    std::string reason;
    std::string message;
    bool operator==(const PrivacyWarning&) const = default;
};

struct PrivacyScanResult {
    std::string guide_id;
    std::vector<PrivacyFindingRow> findings;
    std::vector<PrivacyWarning> warnings;
    bool operator==(const PrivacyScanResult&) const = default;
};

// The payload of the event that tells how far a running privacy scan has come.
struct PrivacyScanProgress {
    std::string guide_id;
    std::uint64_t checked_pictures = 0;  // pictures read, or known from an earlier scan, so far
    std::uint64_t total_pictures = 0;
    bool operator==(const PrivacyScanProgress&) const = default;
};

struct PrivacyTokenResult {
    std::string token;
    std::string expires_at;  // RFC 3339, UTC
    bool operator==(const PrivacyTokenResult&) const = default;
};

// All false when the vault could not be opened at start.
struct AppInitState {
    bool initialized = false;
    bool locked = false;
    bool has_pending_recovery_session = false;
    bool operator==(const AppInitState&) const = default;
};

struct RuntimeModeInfo {
    bool is_portable = false;
    std::string vault_path;
    bool operator==(const RuntimeModeInfo&) const = default;
};

// Default-constructed: no recovery copy, every detail null.
struct RecoveryCheckResult {
    bool found = false;
    std::optional<std::string> guide_id;
    std::optional<std::uint64_t> step_count;  // all items of the recovered guide
    std::optional<std::string> saved_at;
    bool operator==(const RecoveryCheckResult&) const = default;
};

struct FlowchartResult {
    std::string svg;
    std::uint64_t node_count = 0;
    bool operator==(const FlowchartResult&) const = default;
};

struct BundleExportResult {
    std::vector<std::string> exported_files;
    bool operator==(const BundleExportResult&) const = default;
};

// Also sent back by the front end as an argument, so every key is required on reading.
struct VideoSceneCandidate {
    std::uint64_t index = 0;  // position in the candidate list
    double timestamp_seconds = 0;
    double diff_score = 0;  // 0..1 against the previously chosen frame; 1.0 for the first
    std::string thumbnail_data_url;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const VideoSceneCandidate&) const = default;
};

struct VideoScanResult {
    double duration_seconds = 0;  // time of the latest frame read
    std::vector<VideoSceneCandidate> candidates;
    bool operator==(const VideoScanResult&) const = default;
};

struct EventLogEntry {
    std::string channel;  // "Application" or "System"
    std::string level;
    std::string time_created;
    std::string provider;
    std::string event_id;
    std::string summary;
    bool operator==(const EventLogEntry&) const = default;
};

struct CreditEntry {
    std::string name;
    std::string license;
    std::string purpose;
    bool operator==(const CreditEntry&) const = default;
};

// One step of the click-through demo page.
struct DemoStep {
    std::uint64_t step_num = 0;  // number among top-level steps; steps without a picture are skipped
    std::string instruction;
    std::string image_data_url;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double target_x = 0;
    double target_y = 0;
    double target_w = 0;
    double target_h = 0;
    bool operator==(const DemoStep&) const = default;
};

// Small map answers, kept in ascending key order so that their text is stable.
using TextMapResult = std::map<std::string, std::string, std::less<>>;
using FlagMapResult = std::map<std::string, bool, std::less<>>;
using ValueMapResult = json::Object;

void write_json(json::Writer& w, const RecordingStatus& r);
void write_json(json::Writer& w, const RecordingStopResult& r);
void write_json(json::Writer& w, const StepRecordedPayload& r);
void write_json(json::Writer& w, const WindowInfo& r);
void write_json(json::Writer& w, const CaptureTargets& r);
void write_json(json::Writer& w, const CaptureImageResult& r);
void write_json(json::Writer& w, const OcrLine& r);
void write_json(json::Writer& w, const OcrResult& r);
void write_json(json::Writer& w, const PrivacyFindingRow& r);
void write_json(json::Writer& w, const PrivacyWarning& r);
void write_json(json::Writer& w, const PrivacyScanResult& r);
void write_json(json::Writer& w, const PrivacyScanProgress& r);
void write_json(json::Writer& w, const PrivacyTokenResult& r);
void write_json(json::Writer& w, const AppInitState& r);
void write_json(json::Writer& w, const RuntimeModeInfo& r);
void write_json(json::Writer& w, const RecoveryCheckResult& r);
void write_json(json::Writer& w, const FlowchartResult& r);
void write_json(json::Writer& w, const BundleExportResult& r);
void write_json(json::Writer& w, const VideoSceneCandidate& r);
void write_json(json::Writer& w, const VideoScanResult& r);
void write_json(json::Writer& w, const EventLogEntry& r);
void write_json(json::Writer& w, const CreditEntry& r);
void write_json(json::Writer& w, const DemoStep& r);

// One-call result texts, one per answer.
inline std::string write_recording_status(const RecordingStatus& r) { return write_compact(r); }
inline std::string write_capture_targets(const CaptureTargets& r) { return write_compact(r); }
inline std::string write_capture_image_result(const CaptureImageResult& r) { return write_compact(r); }
inline std::string write_ocr_result(const OcrResult& r) { return write_compact(r); }
inline std::string write_privacy_scan_result(const PrivacyScanResult& r) { return write_compact(r); }
inline std::string write_privacy_token_result(const PrivacyTokenResult& r) { return write_compact(r); }
inline std::string write_app_init_state(const AppInitState& r) { return write_compact(r); }
inline std::string write_runtime_mode_info(const RuntimeModeInfo& r) { return write_compact(r); }
inline std::string write_recovery_check_result(const RecoveryCheckResult& r) { return write_compact(r); }
inline std::string write_flowchart_result(const FlowchartResult& r) { return write_compact(r); }
inline std::string write_bundle_export_result(const BundleExportResult& r) { return write_compact(r); }
inline std::string write_video_scan_result(const VideoScanResult& r) { return write_compact(r); }
inline std::string write_event_log_list(const std::vector<EventLogEntry>& r) { return write_compact(r); }
inline std::string write_credit_list(const std::vector<CreditEntry>& r) { return write_compact(r); }
std::string write_text_map_result(const TextMapResult& map);
std::string write_flag_map_result(const FlagMapResult& map);
std::string write_value_map_result(const ValueMapResult& map);

}  // namespace zv::model
