// Times the JSON reading core on the text of a 500-step guide against nlohmann::json::parse of the
// same text, in alternating rounds: skipping the whole document (the pass that checks it without
// building anything), buffering it as subtrees (what each guide item costs) and parsing it into a
// json::Value.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "best_time.hpp"
#include "json/text_in.hpp"
#include "model/guide.hpp"
#include "support/sample_guide.hpp"

namespace {

constexpr std::size_t kSteps = 500;

}  // namespace

int main() {
    using namespace zv;
    const std::string text = model::write_guide_json(fixtures::make_large_guide(kSteps));

    const auto ms = bench::best_ms_each({
        [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); },
        [&] {
            json::TextIn in(text);
            bool ok = in.skip() && in.finish();
            benchmark::DoNotOptimize(ok);
        },
        [&] {
            json::TextIn in(text);
            benchmark::DoNotOptimize(in.buffer());
        },
        [&] { benchmark::DoNotOptimize(json::parse_value(text)); },
    });

    std::printf("guide of %zu steps, %zu bytes\n", kSteps, text.size());
    std::printf("nlohmann::json::parse %8.3f ms\n", ms[0]);
    const char* names[] = {"core reader, skip", "core reader, subtree", "core reader, value"};
    for (std::size_t i = 0; i < 3; ++i) {
        std::printf("%-21s %8.3f ms | nlohmann/core %.2fx\n", names[i], ms[i + 1], ms[0] / ms[i + 1]);
    }
    return 0;
}
