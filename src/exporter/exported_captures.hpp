#pragma once
// The captures whose pictures an export of a guide can show: those of every top-level step, of
// its sub-steps, and of the steps directly inside a branch case (their own captures only). The
// privacy check covers exactly these, so that nothing leaves unchecked.

#include <variant>
#include <vector>

#include "model/guide_item.hpp"

namespace zv::exporter {

// Calls `visit` with each step and sub-step whose own captures are such captures, in document
// order; `Items` may be const or not.
template <typename Items, typename Visit>
void for_each_exported_capture_owner(Items& items, Visit&& visit) {
    for (auto& item : items) {
        if (auto* step = std::get_if<model::StepItem>(&item.value)) {
            visit(*step);
            for (auto& sub_step : step->sub_steps) visit(sub_step);
        } else if (auto* branch = std::get_if<model::BranchItem>(&item.value)) {
            for (auto& branch_case : branch->cases) {
                for (auto& inner : branch_case.items) {
                    if (auto* inner_step = std::get_if<model::StepItem>(&inner.value)) visit(*inner_step);
                }
            }
        }
    }
}

// Calls `visit` with each such capture in document order; `Items` may be const or not.
template <typename Items, typename Visit>
void for_each_exported_capture(Items& items, Visit&& visit) {
    for_each_exported_capture_owner(items, [&](auto& owner) {
        for (auto& capture : owner.captures) visit(capture);
    });
}

// The captures of the top-level steps in document order, all of them or the first of each: the
// pictures that the office documents show.
inline std::vector<const model::CaptureItem*> step_capture_order(const std::vector<model::GuideItem>& items,
                                                                 bool first_only) {
    std::vector<const model::CaptureItem*> order;
    for (const auto& item : items) {
        if (const auto* step = std::get_if<model::StepItem>(&item.value)) {
            for (const auto& capture : step->captures) {
                order.push_back(&capture);
                if (first_only) break;
            }
        }
    }
    return order;
}

// Those captures in the same order, for a writer that has their pictures rendered ahead.
template <typename Items>
std::vector<const model::CaptureItem*> exported_capture_order(const Items& items) {
    std::vector<const model::CaptureItem*> order;
    for_each_exported_capture(items, [&](const model::CaptureItem& capture) { order.push_back(&capture); });
    return order;
}

}  // namespace zv::exporter
