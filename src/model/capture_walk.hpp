#pragma once
// Every capture a guide holds, wherever it sits: in steps, their sub-steps and the steps of branch
// cases at any depth.

#include <variant>

#include "model/guide_item.hpp"

namespace zv::model {

// Calls `visit` with each capture in document order; `Items` may be const or not.
template <typename Items, typename Visit>
void for_each_capture(Items& items, Visit&& visit) {
    for (auto& item : items) {
        if (auto* step = std::get_if<StepItem>(&item.value)) {
            for (auto& capture : step->captures) visit(capture);
            for (auto& sub_step : step->sub_steps) {
                for (auto& capture : sub_step.captures) visit(capture);
            }
        } else if (auto* branch = std::get_if<BranchItem>(&item.value)) {
            for (auto& branch_case : branch->cases) for_each_capture(branch_case.items, visit);
        }
    }
}

}  // namespace zv::model
