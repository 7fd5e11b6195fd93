/*
 * Reads the buffered body of a guide item as the record its variant number selects and wraps it in
 * a GuideItem.
 */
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
    // Numbers follow kGuideItemTypeNames: 2 gives a callout, 3 and above a branch.
    switch (variant) {
        case 0: return read_body<SectionItem>(std::move(body));
        case 1: return read_body<StepItem>(std::move(body));
        case 2: return read_body<CalloutItem>(std::move(body));
        default: return read_body<BranchItem>(std::move(body));
    }
}

}  // namespace zv::model
