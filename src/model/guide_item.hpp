#pragma once
// The entries of a guide: section headings, steps (with sub-steps, notes and sentences per language),
// callouts and branches whose cases hold items of their own.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/writer.hpp"
#include "model/capture.hpp"
#include "model/geometry.hpp"
#include "model/localized_text.hpp"

namespace zv::model {

struct ActionInfo {
    std::string type{};  // "left_click", "right_click", "key", "shortcut", "text_input", "manual"
    std::string timestamp{};
    std::optional<std::string> keys{};  // "Ctrl+S" for key and shortcut steps
    std::optional<Point> point{};
    std::optional<Point> end_point{};
    bool operator==(const ActionInfo&) const = default;
};

struct TargetInfo {
    std::string process_name{};
    std::optional<std::string> app_version{};
    std::string window_title{};
    std::optional<std::string> control_name{};
    std::optional<std::string> control_type{};
    bool uia_available = false;
    bool operator==(const TargetInfo&) const = default;
};

// The step sentence in one language; `edited` once the user changed the generated text.
struct StepInstructionEntry {
    std::string instruction{};
    bool edited = false;
    bool operator==(const StepInstructionEntry&) const = default;
};

using StepText = LanguageMap<StepInstructionEntry>;

struct StepNote {
    std::string kind = "tip";
    LocalizedText text{};
    bool operator==(const StepNote&) const = default;
};

// A step nested in a StepItem. `type` is an ordinary member kept as read, not a tag.
struct SubStepItem {
    std::string type = "step";
    std::string id{};
    ActionInfo action{};
    std::optional<TargetInfo> target{};
    StepText text{};
    std::optional<LocalizedText> expected_result{};
    std::vector<StepNote> notes{};
    std::vector<CaptureItem> captures{};
    bool operator==(const SubStepItem&) const = default;
};

struct StepItem {
    std::string id{};
    ActionInfo action{};
    std::optional<TargetInfo> target{};
    StepText text{};
    std::optional<LocalizedText> expected_result{};
    std::vector<StepNote> notes{};
    std::vector<CaptureItem> captures{};
    std::vector<SubStepItem> sub_steps{};
    bool operator==(const StepItem&) const = default;
};

struct BranchCase;

struct SectionItem {
    std::string id{};
    LocalizedText title{};
    bool operator==(const SectionItem&) const = default;
};

// A highlighted note between items.
struct CalloutItem {
    std::string id{};
    std::string kind{};  // "tip", "info", "warning"
    LocalizedText text{};
    bool operator==(const CalloutItem&) const = default;
};

// Alternative paths, each case with items of its own.
struct BranchItem {
    std::string id{};
    LocalizedText title{};
    std::vector<BranchCase> cases;  // no member initialiser: BranchCase is incomplete here
    bool operator==(const BranchItem&) const = default;
};

// One entry of a guide, tagged by "type". The step variant is a whole StepItem whose members follow
// the tag in the same object.
struct GuideItem {
    using Section = SectionItem;
    using Callout = CalloutItem;
    using Branch = BranchItem;

    std::variant<Section, StepItem, Callout, Branch> value;
    bool operator==(const GuideItem&) const = default;
};

// Tag names in the order of GuideItem::value's alternatives.
inline constexpr std::array<std::string_view, 4> kGuideItemTypeNames = {"section", "step", "callout", "branch"};

// One path of a branch; its items may hold further branches.
struct BranchCase {
    std::string id{};
    LocalizedText condition{};
    std::vector<GuideItem> items{};
    bool operator==(const BranchCase&) const = default;
};

void write_json(json::Writer& w, const ActionInfo& a);
void write_json(json::Writer& w, const TargetInfo& t);
void write_json(json::Writer& w, const StepInstructionEntry& e);
void write_json(json::Writer& w, const StepNote& n);
void write_json(json::Writer& w, const SubStepItem& s);
void write_json(json::Writer& w, const StepItem& s);
void write_json(json::Writer& w, const BranchCase& c);
void write_json(json::Writer& w, const GuideItem& item);

// Compact text of one bare step (no "type" member) for a command result; the step is consumed.
std::string write_step_item_result(StepItem&& step);

}  // namespace zv::model
