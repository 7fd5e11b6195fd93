// Times read_guide_document on the stored text of a 500-step guide against nlohmann::json::parse
// of the same text, both in this process, in alternating rounds. Ours builds the typed guide;
// nlohmann builds its own tree.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "model/read_guide.hpp"
#include "side_by_side.hpp"
#include "support/sample_guide.hpp"

namespace {

constexpr std::size_t kSteps = 500;
constexpr int kRounds = 15;
constexpr int kCallsPerRound = 10;

}  // namespace

int main() {
    using namespace zv;
    const model::GuideDocument guide = fixtures::make_large_guide(kSteps);
    const std::string text = model::write_guide_json(guide);
    auto check = model::read_guide_document(text);
    if (!check || !(*check == guide)) {
        std::printf("read_guide_document does not give the written guide back\n");
        return 1;
    }

    const auto calls = [](std::function<void()> work) {
        return [work] { return bench::run_here(work, kCallsPerRound); };
    };
    const auto figures =
        bench::measure_sides({calls([&] { benchmark::DoNotOptimize(model::read_guide_document(text)); }),
                              calls([&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); })},
                             kRounds);

    std::printf(
        "guide of %zu steps, %zu bytes (compact); one call each; ratio: our time over nlohmann's, no goal set\n",
        kSteps, text.size());
    bench::print_figure("read_guide_document", figures[0]);
    bench::print_figure("nlohmann::json::parse", figures[1]);
    bench::print_ratio("ours/nlohmann", figures[0], figures[1]);
    return 0;
}
