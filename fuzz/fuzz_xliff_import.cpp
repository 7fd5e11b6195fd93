// Feeds arbitrary text to the XLIFF translation scanner over a guide with every kind of item.
// Nothing may crash, hang or leak; a file that is accepted adds its language to the guide once.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "importer/xliff_import.hpp"

namespace {

using namespace zv;

model::GuideDocument sample_guide() {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const model::GuideDocument original = sample_guide();
    model::GuideDocument guide = original;
    const auto language =
        importer::apply_xliff_translations(guide, std::string_view(reinterpret_cast<const char*>(data), size));
    if (language && std::ranges::count(guide.languages, *language) != 1) std::abort();
    if (!language && guide != original) std::abort();
    return 0;
}
