/*
 * Turns a guide and its cover records into JSON, as text or as a value tree. The text path passes
 * each record to the record writer, in compact or indented layout. The tree path covers only
 * displays and the system context and spells out its keys by hand, so a field added to either
 * record must be added to its conversion too.
 */
#include "model/guide.hpp"

#include <cmath>

#include "json/record_writer.hpp"
#include "model/compact_text.hpp"
#include "model/read_guide.hpp"

namespace zv::model {

namespace {

// A JSON value has no null-free float: a non-finite number becomes null, as the writer would write it.
json::Value float_value(double d) { return std::isfinite(d) ? json::Value(d) : json::Value(json::Null{}); }

}  // namespace

void write_json(json::Writer& w, const DisplayInfo& d) { json::write_record(w, d); }
void write_json(json::Writer& w, const SystemContext& s) { json::write_record(w, s); }
void write_json(json::Writer& w, const RevisionEntry& r) { json::write_record(w, r); }
void write_json(json::Writer& w, const QaSummary& q) { json::write_record(w, q); }
void write_json(json::Writer& w, const GuideMetadata& m) { json::write_record(w, m); }
void write_json(json::Writer& w, const GuideDocument& g) { json::write_record(w, g); }

std::string write_guide_json(const GuideDocument& guide) { return write_compact(guide); }

void write_guide_json_pretty(const GuideDocument& guide, std::string& out) {
    json::Writer w(out, json::Layout::Indented);
    write_json(w, guide);
}

// The scale passes through float_value, so NaN or infinity becomes null; the integer members need
// no such check.
json::Value convert_display_info_to_value(const DisplayInfo& d) {
    return json::Object{
        {"id", d.id},           {"x", d.x},           {"y", d.y},
        {"width", d.width},     {"height", d.height}, {"scale", float_value(d.scale)},
        {"primary", d.primary},
    };
}

// Displays keep their order, and an empty list still gives the "displays" key, with an empty
// array.
json::Value convert_system_context_to_value(const SystemContext& s) {
    json::Array displays;
    displays.reserve(s.displays.size());
    for (const auto& d : s.displays) displays.push_back(convert_display_info_to_value(d));
    return json::Object{
        {"osVersion", s.os_version},
        {"cpu", s.cpu},
        {"ramGb", float_value(s.ram_gb)},
        {"displays", std::move(displays)},
    };
}

}  // namespace zv::model
