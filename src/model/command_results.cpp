#include "model/command_results.hpp"

namespace zv::model {

void write_json(json::Writer& w, const RecordingStatus& r) {
    w.begin_object();
    w.key("state");
    w.string(r.state);
    w.key("guideId");
    w.optional_string(r.guide_id);
    w.key("mode");
    w.optional_string(r.mode);
    w.key("elapsedSeconds");
    w.u64(r.elapsed_seconds);
    w.key("stepCount");
    w.u64(r.step_count);
    w.end_object();
}

void write_json(json::Writer& w, const WindowInfo& r) {
    w.begin_object();
    w.key("handle");
    w.string(r.handle);
    w.key("title");
    w.string(r.title);
    w.key("processName");
    w.string(r.process_name);
    w.key("rect");
    write_json(w, r.rect);
    w.end_object();
}

void write_json(json::Writer& w, const CaptureTargets& r) {
    w.begin_object();
    w.key("displays");
    write_json(w, r.displays);
    w.key("windows");
    write_json(w, r.windows);
    w.end_object();
}

void write_json(json::Writer& w, const CaptureImageResult& r) {
    w.begin_object();
    w.key("captureId");
    w.string(r.capture_id);
    w.key("imageDataUrl");
    w.string(r.image_data_url);
    w.key("width");
    w.u64(r.width);
    w.key("height");
    w.u64(r.height);
    w.end_object();
}

void write_json(json::Writer& w, const OcrLine& r) {
    w.begin_object();
    w.key("text");
    w.string(r.text);
    w.key("rect");
    write_json(w, r.rect);
    w.end_object();
}

void write_json(json::Writer& w, const OcrResult& r) {
    w.begin_object();
    w.key("lines");
    write_json(w, r.lines);
    w.key("warning");
    w.optional_string(r.warning);
    w.end_object();
}

void write_json(json::Writer& w, const PrivacyFindingRow& r) {
    w.begin_object();
    w.key("captureId");
    w.string(r.capture_id);
    w.key("stepLabel");
    w.string(r.step_label);
    w.key("findingId");
    w.string(r.finding_id);
    w.key("kind");
    write_json(w, r.kind);
    w.key("rect");
    write_json(w, r.rect);
    w.key("status");
    write_json(w, r.status);
    w.end_object();
}

void write_json(json::Writer& w, const PrivacyWarning& r) {
    w.begin_object();
    w.key("captureId");
    w.string(r.capture_id);
    w.key("stepLabel");
    w.string(r.step_label);
    w.key("reason");
    w.string(r.reason);
    w.key("message");
    w.string(r.message);
    w.end_object();
}

void write_json(json::Writer& w, const PrivacyScanResult& r) {
    w.begin_object();
    w.key("guideId");
    w.string(r.guide_id);
    w.key("findings");
    write_json(w, r.findings);
    w.key("warnings");
    write_json(w, r.warnings);
    w.end_object();
}

void write_json(json::Writer& w, const PrivacyTokenResult& r) {
    w.begin_object();
    w.key("token");
    w.string(r.token);
    w.key("expiresAt");
    w.string(r.expires_at);
    w.end_object();
}

void write_json(json::Writer& w, const AppInitState& r) {
    w.begin_object();
    w.key("initialized");
    w.boolean(r.initialized);
    w.key("locked");
    w.boolean(r.locked);
    w.key("hasPendingRecoverySession");
    w.boolean(r.has_pending_recovery_session);
    w.end_object();
}

void write_json(json::Writer& w, const RuntimeModeInfo& r) {
    w.begin_object();
    w.key("isPortable");
    w.boolean(r.is_portable);
    w.key("vaultPath");
    w.string(r.vault_path);
    w.end_object();
}

void write_json(json::Writer& w, const RecoveryCheckResult& r) {
    w.begin_object();
    w.key("found");
    w.boolean(r.found);
    w.key("guideId");
    w.optional_string(r.guide_id);
    w.key("stepCount");
    w.optional_u64(r.step_count);
    w.key("savedAt");
    w.optional_string(r.saved_at);
    w.end_object();
}

void write_json(json::Writer& w, const FlowchartResult& r) {
    w.begin_object();
    w.key("svg");
    w.string(r.svg);
    w.key("nodeCount");
    w.u64(r.node_count);
    w.end_object();
}

void write_json(json::Writer& w, const BundleExportResult& r) {
    w.begin_object();
    w.key("exportedFiles");
    write_json(w, r.exported_files);
    w.end_object();
}

void write_json(json::Writer& w, const VideoSceneCandidate& r) {
    w.begin_object();
    w.key("index");
    w.u64(r.index);
    w.key("timestampSeconds");
    w.f64(r.timestamp_seconds);
    w.key("diffScore");
    w.f64(r.diff_score);
    w.key("thumbnailDataUrl");
    w.string(r.thumbnail_data_url);
    w.key("width");
    w.u64(r.width);
    w.key("height");
    w.u64(r.height);
    w.end_object();
}

void write_json(json::Writer& w, const VideoScanResult& r) {
    w.begin_object();
    w.key("durationSeconds");
    w.f64(r.duration_seconds);
    w.key("candidates");
    write_json(w, r.candidates);
    w.end_object();
}

void write_json(json::Writer& w, const EventLogEntry& r) {
    w.begin_object();
    w.key("channel");
    w.string(r.channel);
    w.key("level");
    w.string(r.level);
    w.key("timeCreated");
    w.string(r.time_created);
    w.key("provider");
    w.string(r.provider);
    w.key("eventId");
    w.string(r.event_id);
    w.key("summary");
    w.string(r.summary);
    w.end_object();
}

void write_json(json::Writer& w, const CreditEntry& r) {
    w.begin_object();
    w.key("name");
    w.string(r.name);
    w.key("license");
    w.string(r.license);
    w.key("purpose");
    w.string(r.purpose);
    w.end_object();
}

void write_json(json::Writer& w, const DemoStep& r) {
    w.begin_object();
    w.key("stepNum");
    w.u64(r.step_num);
    w.key("instruction");
    w.string(r.instruction);
    w.key("imageDataUrl");
    w.string(r.image_data_url);
    w.key("width");
    w.u64(r.width);
    w.key("height");
    w.u64(r.height);
    w.key("targetX");
    w.f64(r.target_x);
    w.key("targetY");
    w.f64(r.target_y);
    w.key("targetW");
    w.f64(r.target_w);
    w.key("targetH");
    w.f64(r.target_h);
    w.end_object();
}

std::string write_text_map_result(const TextMapResult& map) {
    return json::write_to_string(json::Layout::Compact, [&](json::Writer& w) { write_json(w, map); });
}

std::string write_flag_map_result(const FlagMapResult& map) {
    return json::write_to_string(json::Layout::Compact, [&](json::Writer& w) {
        w.begin_object();
        for (const auto& [name, flag] : map) {
            w.key(name);
            w.boolean(flag);
        }
        w.end_object();
    });
}

std::string write_value_map_result(const ValueMapResult& map) {
    return json::write_to_string(json::Layout::Compact, [&](json::Writer& w) {
        w.begin_object();
        for (const auto& [name, value] : map) {
            w.key(name);
            w.value(value);
        }
        w.end_object();
    });
}

}  // namespace zv::model
