#include "model/read_guide_item.hpp"

namespace zv::model {

namespace {

template <typename Body>
Result<GuideItem, json::ReadError> read_body(json::Subtree body) {
    ZV_READ_TRY_ASSIGN(value, json::read_from_subtree<Body>(std::move(body)));
    return GuideItem{std::move(value)};
}

}  // namespace

Result<GuideItem, json::ReadError> read_guide_item_body(std::size_t variant, json::Subtree body) {
    switch (variant) {
        case 0: return read_body<SectionItem>(std::move(body));
        case 1: return read_body<StepItem>(std::move(body));
        case 2: return read_body<CalloutItem>(std::move(body));
        default: return read_body<BranchItem>(std::move(body));
    }
}

Result<GuideItem, json::ReadError> read_guide_item_from_content(json::Subtree content) {
    return json::read_from_subtree<GuideItem>(std::move(content));
}
Result<StepItem, json::ReadError> read_step_item(json::Subtree content) {
    return json::read_from_subtree<StepItem>(std::move(content));
}
Result<SubStepItem, json::ReadError> read_sub_step_item(json::Subtree content) {
    return json::read_from_subtree<SubStepItem>(std::move(content));
}
Result<BranchCase, json::ReadError> read_branch_case(json::Subtree content) {
    return json::read_from_subtree<BranchCase>(std::move(content));
}
Result<ActionInfo, json::ReadError> read_action_info(json::Subtree content) {
    return json::read_from_subtree<ActionInfo>(std::move(content));
}
Result<TargetInfo, json::ReadError> read_target_info(json::Subtree content) {
    return json::read_from_subtree<TargetInfo>(std::move(content));
}
Result<StepInstructionEntry, json::ReadError> read_step_instruction_entry(json::Subtree content) {
    return json::read_from_subtree<StepInstructionEntry>(std::move(content));
}
Result<StepNote, json::ReadError> read_step_note(json::Subtree content) {
    return json::read_from_subtree<StepNote>(std::move(content));
}

}  // namespace zv::model
