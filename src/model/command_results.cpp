/*
 * Supplies write_json for the command result records and whole-text functions for three map
 * results. The record overloads add nothing of their own: they pass the writer and the record to
 * json::write_record, so a key is changed in the field tables and not here. The caller owns the
 * writer, and the text is complete in its output buffer once the top-level value is closed.
 */
#include "model/command_results.hpp"

#include "json/record_writer.hpp"
#include "model/command_result_fields.hpp"
#include "model/read_export_options.hpp"

namespace zv::model {

// These overloads sit in the namespace of their records, so argument-dependent lookup can find
// them from an unqualified write_json call in another namespace.
void write_json(json::Writer& w, const RecordingStatus& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const RecordingStopResult& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const StepRecordedPayload& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const WindowInfo& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const CaptureTargets& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const CaptureImageResult& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const OcrLine& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const OcrResult& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const PrivacyFindingRow& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const PrivacyWarning& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const PrivacyScanResult& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const PrivacyScanProgress& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const PrivacyTokenResult& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const AppInitState& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const RuntimeModeInfo& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const RecoveryCheckResult& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const FlowchartResult& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const BundleExportResult& r) { json::write_record(w, r); }
// This record's field table is not in command_result_fields.hpp, unlike those of its neighbours,
// so a change to its keys starts elsewhere.
void write_json(json::Writer& w, const VideoSceneCandidate& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const VideoScanResult& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const EventLogEntry& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const CreditEntry& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const DemoStep& r) { json::write_record(w, r); }

// The map results have no field table in command_result_fields.hpp. These functions return the
// finished text and take no writer, so their output cannot be nested in a value that is still
// being written.
std::string write_text_map_result(const TextMapResult& map) { return write_compact(map); }
std::string write_flag_map_result(const FlagMapResult& map) { return write_compact(map); }
std::string write_value_map_result(const ValueMapResult& map) { return write_compact(map); }

}  // namespace zv::model
