// Times the JSON reading core on the text of a 500-step guide against nlohmann::json::parse of the
// same text, all in this process, in alternating rounds: skipping the whole document (the pass that
// checks it without building anything), buffering it as subtrees (what each guide item costs) and
// parsing it into a json::Value.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "json/text_in.hpp"
#include "model/guide.hpp"
#include "side_by_side.hpp"
#include "support/sample_guide.hpp"

namespace {

constexpr std::size_t kSteps = 500;
constexpr int kRounds = 15;
constexpr int kCallsPerRound = 10;

}  // namespace

int main() {
    using namespace zv;
    const std::string text = model::write_guide_json(fixtures::make_large_guide(kSteps));

    const auto calls = [](std::function<void()> work) {
        return [work] { return bench::run_here(work, kCallsPerRound); };
    };
    const auto figures = bench::measure_sides(
        {
            calls([&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); }),
            calls([&] {
                json::TextIn in(text);
                bool ok = in.skip() && in.finish();
                benchmark::DoNotOptimize(ok);
            }),
            calls([&] {
                json::TextIn in(text);
                benchmark::DoNotOptimize(in.buffer());
            }),
            calls([&] { benchmark::DoNotOptimize(json::parse_value(text)); }),
        },
        kRounds);

    std::printf("guide of %zu steps, %zu bytes; one call each; ratios: our time over nlohmann's, no goal set\n", kSteps,
                text.size());
    bench::print_figure("nlohmann::json::parse", figures[0]);
    const char* names[] = {"core reader, skip", "core reader, subtree", "core reader, value"};
    for (std::size_t i = 0; i < 3; ++i) {
        bench::print_figure(names[i], figures[i + 1]);
        bench::print_ratio(std::string(names[i]) + ", ours/nlohmann", figures[i + 1], figures[0]);
    }
    return 0;
}
