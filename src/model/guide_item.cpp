#include "model/guide_item.hpp"

namespace zv::model {

namespace {

// The members that steps and sub-steps share, in written order.
template <typename Step>
void write_step_members(json::Writer& w, const Step& s) {
    w.key("id");
    w.string(s.id);
    w.key("action");
    write_json(w, s.action);
    w.key("target");
    write_json(w, s.target);
    w.key("text");
    write_json(w, s.text);
    w.key("expectedResult");
    write_json(w, s.expected_result);
    w.key("notes");
    write_json(w, s.notes);
    w.key("captures");
    write_json(w, s.captures);
}

void write_step_item_members(json::Writer& w, const StepItem& s) {
    write_step_members(w, s);
    w.key("subSteps");
    write_json(w, s.sub_steps);
}

struct ItemMembers {
    json::Writer& w;

    void operator()(const GuideItem::Section& s) const {
        w.key("id");
        w.string(s.id);
        w.key("title");
        write_json(w, s.title);
    }
    void operator()(const StepItem& s) const { write_step_item_members(w, s); }
    void operator()(const GuideItem::Callout& c) const {
        w.key("id");
        w.string(c.id);
        w.key("kind");
        w.string(c.kind);
        w.key("text");
        write_json(w, c.text);
    }
    void operator()(const GuideItem::Branch& b) const {
        w.key("id");
        w.string(b.id);
        w.key("title");
        write_json(w, b.title);
        w.key("cases");
        write_json(w, b.cases);
    }
};

}  // namespace

void write_json(json::Writer& w, const ActionInfo& a) {
    w.begin_object();
    w.key("type");
    w.string(a.type);
    w.key("timestamp");
    w.string(a.timestamp);
    w.key("keys");
    w.optional_string(a.keys);
    w.key("point");
    write_json(w, a.point);
    w.key("endPoint");
    write_json(w, a.end_point);
    w.end_object();
}

void write_json(json::Writer& w, const TargetInfo& t) {
    w.begin_object();
    w.key("processName");
    w.string(t.process_name);
    w.key("appVersion");
    w.optional_string(t.app_version);
    w.key("windowTitle");
    w.string(t.window_title);
    w.key("controlName");
    w.optional_string(t.control_name);
    w.key("controlType");
    w.optional_string(t.control_type);
    w.key("uiaAvailable");
    w.boolean(t.uia_available);
    w.end_object();
}

void write_json(json::Writer& w, const StepInstructionEntry& e) {
    w.begin_object();
    w.key("instruction");
    w.string(e.instruction);
    w.key("edited");
    w.boolean(e.edited);
    w.end_object();
}

void write_json(json::Writer& w, const StepNote& n) {
    w.begin_object();
    w.key("kind");
    w.string(n.kind);
    w.key("text");
    write_json(w, n.text);
    w.end_object();
}

void write_json(json::Writer& w, const SubStepItem& s) {
    w.begin_object();
    w.key("type");
    w.string(s.type);
    write_step_members(w, s);
    w.end_object();
}

void write_json(json::Writer& w, const StepItem& s) {
    w.begin_object();
    write_step_item_members(w, s);
    w.end_object();
}

void write_json(json::Writer& w, const BranchCase& c) {
    w.begin_object();
    w.key("id");
    w.string(c.id);
    w.key("condition");
    write_json(w, c.condition);
    w.key("items");
    write_json(w, c.items);
    w.end_object();
}

void write_json(json::Writer& w, const GuideItem& item) {
    w.begin_object();
    w.key("type");
    w.string(kGuideItemTypeNames[item.value.index()]);
    std::visit(ItemMembers{w}, item.value);
    w.end_object();
}

std::string write_step_item_result(StepItem&& step) {
    const StepItem owned = std::move(step);
    return json::write_to_string(json::Layout::Compact, [&](json::Writer& w) { write_json(w, owned); });
}

}  // namespace zv::model
