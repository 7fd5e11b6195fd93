#pragma once
// The guide that the XLIFF target translates, with every kind of item, so that its seeds (XLIFF
// exported from it) name units the guide holds.

#include "model/guide.hpp"

namespace zv::fuzz {

inline model::GuideDocument xliff_guide() {
    model::GuideDocument guide;
    guide.languages = {"ja-JP"};
    guide.metadata.title = {{"ja-JP", "t"}};
    guide.metadata.subtitle = model::LocalizedText{{"ja-JP", "s"}};
    model::StepItem step{.id = "s1"};
    step.sub_steps.push_back(model::SubStepItem{.id = "u1"});
    model::BranchCase branch_case{.id = "c1"};
    branch_case.items.push_back({model::StepItem{.id = "s2"}});
    model::BranchItem branch{.id = "b1"};
    branch.cases.push_back(branch_case);
    guide.items = {{model::SectionItem{.id = "x1"}}, {step}, {model::CalloutItem{.id = "k1"}}, {branch}};
    return guide;
}

}  // namespace zv::fuzz
