#pragma once
// Every step and capture a guide holds, wherever it sits: top-level steps, their sub-steps and the
// steps of branch cases at any depth.

#include <variant>

#include "model/guide_item.hpp"

namespace zv::model {

// Calls `visit` with each step and sub-step (a StepItem or a SubStepItem) in document order; `Items`
// may be const or not.
template <typename Items, typename Visit>
void for_each_step(Items& items, Visit&& visit) {
    for (auto& item : items) {
        if (auto* step = std::get_if<StepItem>(&item.value)) {
            visit(*step);
            for (auto& sub_step : step->sub_steps) visit(sub_step);
        } else if (auto* branch = std::get_if<BranchItem>(&item.value)) {
            for (auto& branch_case : branch->cases) for_each_step(branch_case.items, visit);
        }
    }
}

// Calls `visit` with each capture in document order; `Items` may be const or not.
template <typename Items, typename Visit>
void for_each_capture(Items& items, Visit&& visit) {
    for_each_step(items, [&](auto& step) {
        for (auto& capture : step.captures) visit(capture);
    });
}

}  // namespace zv::model
