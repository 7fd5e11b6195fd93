#pragma once
// Readers of guide items, tagged by "type", and of everything inside a step or a branch: actions,
// targets, sentences, notes, sub-steps, steps and branch cases. An item is buffered whole while
// its tag is looked for (the tag may stand anywhere in the object); its body and everything
// nested in it are then read from that buffer, whatever the item's source was.

#include <cstddef>
#include <tuple>

#include "json/record_reader.hpp"
#include "model/guide_item.hpp"
#include "model/read_capture.hpp"

namespace zv::model {

// The tag may be given as a variant's position only inside a buffered subtree (the items of a
// branch case); at the top level of a guide it must be a name.
inline constexpr json::TagFormat kGuideItemTag{"type", "internally tagged enum GuideItem", kGuideItemTypeNames.data(),
                                               kGuideItemTypeNames.size(), true};

// The variant's body once the tag is taken out: the other pairs of the object, or the elements
// after the tag of the array form.
Result<GuideItem, json::ReadError> read_guide_item_body(std::size_t variant, json::Subtree body);

// One guide item from JSON text, a parsed value or a buffered subtree. An error met inside the
// buffered item takes the position the text reader reached after the item.
template <typename In>
Result<void, json::ReadError> read_value(In& in, GuideItem& out) {
    ZV_READ_TRY_ASSIGN(content, json::read_tagged_content(in, kGuideItemTag));
    auto item = read_guide_item_body(content.variant, std::move(content.body));
    if (!item) return unexpected(in.locate(std::move(item).error()));
    out = std::move(*item);
    return {};
}

}  // namespace zv::model

namespace zv::json {

template <>
struct RecordFields<model::ActionInfo> {
    using T = model::ActionInfo;
    static constexpr std::string_view expecting = "struct ActionInfo";
    static constexpr auto fields =
        std::make_tuple(field("type", &T::type), field("timestamp", &T::timestamp), field("keys", &T::keys),
                        field("point", &T::point), field("endPoint", &T::end_point));
};

template <>
struct RecordFields<model::TargetInfo> {
    using T = model::TargetInfo;
    static constexpr std::string_view expecting = "struct TargetInfo";
    static constexpr auto fields =
        std::make_tuple(field("processName", &T::process_name), field("appVersion", &T::app_version),
                        field("windowTitle", &T::window_title), field("controlName", &T::control_name),
                        field("controlType", &T::control_type), field("uiaAvailable", &T::uia_available));
};

template <>
struct RecordFields<model::StepInstructionEntry> {
    using T = model::StepInstructionEntry;
    static constexpr std::string_view expecting = "struct StepInstructionEntry";
    static constexpr auto fields = std::make_tuple(field("instruction", &T::instruction), field("edited", &T::edited));
};

template <>
struct RecordFields<model::StepNote> {
    using T = model::StepNote;
    static constexpr std::string_view expecting = "struct StepNote";
    static constexpr auto fields = std::make_tuple(field("kind", &T::kind), field("text", &T::text));
};

// `type` is an ordinary string here, kept as read; no tag.
// The keys of a step, shared by the top-level step (which adds its sub-steps) and the sub-step
// (which has its "type" first).
template <typename Step>
constexpr auto step_fields() {
    return std::make_tuple(field("id", &Step::id), field("action", &Step::action), field("target", &Step::target),
                           field("text", &Step::text), field("expectedResult", &Step::expected_result),
                           field("notes", &Step::notes), field("captures", &Step::captures));
}

template <>
struct RecordFields<model::SubStepItem> {
    using T = model::SubStepItem;
    static constexpr std::string_view expecting = "struct SubStepItem";
    static constexpr auto fields = std::tuple_cat(std::make_tuple(field("type", &T::type)), step_fields<T>());
};

template <>
struct RecordFields<model::StepItem> {
    using T = model::StepItem;
    static constexpr std::string_view expecting = "struct StepItem";
    static constexpr auto fields =
        std::tuple_cat(step_fields<T>(), std::make_tuple(defaulted("subSteps", &T::sub_steps)));
};

template <>
struct RecordFields<model::BranchCase> {
    using T = model::BranchCase;
    static constexpr std::string_view expecting = "struct BranchCase";
    static constexpr auto fields =
        std::make_tuple(field("id", &T::id), field("condition", &T::condition), field("items", &T::items));
};

template <>
struct RecordFields<model::SectionItem> {
    using T = model::SectionItem;
    static constexpr std::string_view expecting = "struct variant GuideItem::Section";
    static constexpr auto fields = std::make_tuple(field("id", &T::id), field("title", &T::title));
};

template <>
struct RecordFields<model::CalloutItem> {
    using T = model::CalloutItem;
    static constexpr std::string_view expecting = "struct variant GuideItem::Callout";
    static constexpr auto fields =
        std::make_tuple(field("id", &T::id), field("kind", &T::kind), field("text", &T::text));
};

template <>
struct RecordFields<model::BranchItem> {
    using T = model::BranchItem;
    static constexpr std::string_view expecting = "struct variant GuideItem::Branch";
    static constexpr auto fields =
        std::make_tuple(field("id", &T::id), field("title", &T::title), field("cases", &T::cases));
};

}  // namespace zv::json
