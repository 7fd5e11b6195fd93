#include "model/guide.hpp"

#include <cmath>

namespace zv::model {

namespace {

// A JSON value has no null-free float: a non-finite number becomes null, as the writer would write it.
json::Value float_value(double d) { return std::isfinite(d) ? json::Value(d) : json::Value(json::Null{}); }

}  // namespace

void write_json(json::Writer& w, const DisplayInfo& d) {
    w.begin_object();
    w.key("id");
    w.string(d.id);
    w.key("x");
    w.i64(d.x);
    w.key("y");
    w.i64(d.y);
    w.key("width");
    w.u64(d.width);
    w.key("height");
    w.u64(d.height);
    w.key("scale");
    w.f64(d.scale);
    w.key("primary");
    w.boolean(d.primary);
    w.end_object();
}

void write_json(json::Writer& w, const SystemContext& s) {
    w.begin_object();
    w.key("osVersion");
    w.string(s.os_version);
    w.key("cpu");
    w.string(s.cpu);
    w.key("ramGb");
    w.f64(s.ram_gb);
    w.key("displays");
    write_json(w, s.displays);
    w.end_object();
}

void write_json(json::Writer& w, const RevisionEntry& r) {
    w.begin_object();
    w.key("version");
    w.string(r.version);
    w.key("date");
    w.string(r.date);
    w.key("author");
    w.string(r.author);
    w.key("note");
    w.string(r.note);
    w.end_object();
}

void write_json(json::Writer& w, const QaSummary& q) {
    w.begin_object();
    w.key("expectedResult");
    w.string(q.expected_result);
    w.key("actualResult");
    w.string(q.actual_result);
    w.key("severity");
    w.string(q.severity);
    w.key("environment");
    w.string(q.environment);
    w.end_object();
}

void write_json(json::Writer& w, const GuideMetadata& m) {
    w.begin_object();
    w.key("title");
    write_json(w, m.title);
    w.key("subtitle");
    write_json(w, m.subtitle);
    w.key("author");
    w.string(m.author);
    w.key("createdAt");
    w.string(m.created_at);
    w.key("updatedAt");
    w.string(m.updated_at);
    w.key("ticketNumber");
    w.optional_string(m.ticket_number);
    w.key("brandColor");
    w.string(m.brand_color);
    w.key("logoImage");
    w.optional_string(m.logo_image);
    w.key("qrCodeText");
    w.optional_string(m.qr_code_text);
    w.key("revisions");
    write_json(w, m.revisions);
    w.key("approvers");
    write_json(w, m.approvers);
    w.key("tags");
    write_json(w, m.tags);
    w.end_object();
}

void write_json(json::Writer& w, const GuideDocument& g) {
    w.begin_object();
    w.key("schemaVersion");
    w.string(g.schema_version);
    w.key("guideId");
    w.string(g.guide_id);
    w.key("mode");
    write_json(w, g.mode);
    w.key("sourceLanguage");
    w.string(g.source_language);
    w.key("languages");
    write_json(w, g.languages);
    w.key("metadata");
    write_json(w, g.metadata);
    w.key("qa");
    write_json(w, g.qa);
    w.key("systemContext");
    write_json(w, g.system_context);
    w.key("items");
    write_json(w, g.items);
    w.end_object();
}

std::string write_guide_json(const GuideDocument& guide) {
    return json::write_to_string(json::Layout::Compact, [&](json::Writer& w) { write_json(w, guide); });
}

void write_guide_json_pretty(const GuideDocument& guide, std::string& out) {
    json::Writer w(out, json::Layout::Indented);
    write_json(w, guide);
}

json::Value convert_display_info_to_value(const DisplayInfo& d) {
    return json::Object{
        {"id", d.id},
        {"x", d.x},
        {"y", d.y},
        {"width", d.width},
        {"height", d.height},
        {"scale", float_value(d.scale)},
        {"primary", d.primary},
    };
}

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
