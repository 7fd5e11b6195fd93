/*
 * Writes the entries of a guide as JSON: plain records go straight to the record writer, while
 * GuideItem puts a tag before its members.
 */
#include "model/guide_item.hpp"

#include "json/record_writer.hpp"
#include "model/read_guide_item.hpp"

namespace zv::model {

void write_json(json::Writer& w, const ActionInfo& a) { json::write_record(w, a); }
void write_json(json::Writer& w, const TargetInfo& t) { json::write_record(w, t); }
void write_json(json::Writer& w, const StepInstructionEntry& e) { json::write_record(w, e); }
void write_json(json::Writer& w, const StepNote& n) { json::write_record(w, n); }
void write_json(json::Writer& w, const SubStepItem& s) { json::write_record(w, s); }
void write_json(json::Writer& w, const StepItem& s) { json::write_record(w, s); }
void write_json(json::Writer& w, const BranchCase& c) { json::write_record(w, c); }

// The index of the held alternative picks the tag, so a StepItem, at index 1, writes "step". The
// object is opened and closed here so that the members land beside the tag.
void write_json(json::Writer& w, const GuideItem& item) {
    w.begin_object();
    w.key("type");
    w.string(kGuideItemTypeNames[item.value.index()]);
    std::visit([&](const auto& variant) { json::write_members(w, variant); }, item.value);
    w.end_object();
}

// Moving the step into a local releases its contents on return; the caller must not rely on what
// remains in `step`.
std::string write_step_item_result(StepItem&& step) {
    const StepItem owned = std::move(step);
    return json::write_to_string(json::Layout::Compact, [&](json::Writer& w) { write_json(w, owned); });
}

}  // namespace zv::model
