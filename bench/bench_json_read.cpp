// Times the JSON reading core on the text of a 500-step guide against nlohmann::json::parse of the
// same text: skipping the whole document (the pass that checks it without building anything),
// buffering it as subtrees (what each guide item costs) and parsing it into a json::Value.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "json/text_in.hpp"
#include "model/guide.hpp"
#include "best_time.hpp"
#include "support/sample_guide.hpp"

namespace {

using zv::bench::best_ms;

constexpr std::size_t kSteps = 500;

}  // namespace

int main() {
    using namespace zv;
    const std::string text = model::write_guide_json(fixtures::make_large_guide(kSteps));

    const double nlohmann_ms = best_ms([&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); });
    const double skip_ms = best_ms([&] {
        json::TextIn in(text);
        bool ok = in.skip() && in.finish();
        benchmark::DoNotOptimize(ok);
    });
    const double buffer_ms = best_ms([&] {
        json::TextIn in(text);
        benchmark::DoNotOptimize(in.buffer());
    });
    const double value_ms = best_ms([&] { benchmark::DoNotOptimize(json::parse_value(text)); });

    std::printf("guide of %zu steps, %zu bytes\n", kSteps, text.size());
    std::printf("nlohmann::json::parse %8.3f ms\n", nlohmann_ms);
    const struct {
        const char* name;
        double ms;
    } rows[] = {{"core reader, skip", skip_ms}, {"core reader, subtree", buffer_ms}, {"core reader, value", value_ms}};
    for (const auto& row : rows) {
        std::printf("%-21s %8.3f ms | nlohmann/core %.2fx\n", row.name, row.ms, nlohmann_ms / row.ms);
    }
    return 0;
}
