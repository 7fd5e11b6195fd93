// Times the guide writers on a 500-step guide against nlohmann::ordered_json holding the same document.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "model/guide.hpp"
#include "best_time.hpp"
#include "support/sample_guide.hpp"

namespace {

using zv::bench::best_ms;

constexpr std::size_t kSteps = 500;

void report(const char* layout, std::size_t ours_bytes, double ours_ms, std::size_t theirs_bytes, double theirs_ms) {
    std::printf("%-8s ours %9zu bytes %8.3f ms | nlohmann %9zu bytes %8.3f ms | nlohmann/ours %.2fx\n", layout,
                ours_bytes, ours_ms, theirs_bytes, theirs_ms, theirs_ms / ours_ms);
}

}  // namespace

int main() {
    using namespace zv;
    const model::GuideDocument guide = fixtures::make_large_guide(kSteps);
    const std::string compact = model::write_guide_json(guide);
    std::string indented;
    model::write_guide_json_pretty(guide, indented);
    const auto document = nlohmann::ordered_json::parse(compact);

    const double compact_ms = best_ms([&] { benchmark::DoNotOptimize(model::write_guide_json(guide)); });
    const double indented_ms = best_ms([&] {
        std::string out;
        out.reserve(json::kInitialBufferBytes);
        model::write_guide_json_pretty(guide, out);
        benchmark::DoNotOptimize(out);
    });
    const double dump_ms = best_ms([&] { benchmark::DoNotOptimize(document.dump()); });
    const double dump2_ms = best_ms([&] { benchmark::DoNotOptimize(document.dump(2)); });

    std::printf("guide of %zu steps\n", kSteps);
    report("compact", compact.size(), compact_ms, document.dump().size(), dump_ms);
    report("indented", indented.size(), indented_ms, document.dump(2).size(), dump2_ms);
    const bool same = document.dump() == compact && document.dump(2) == indented;
    std::printf("same text as nlohmann: %s\n", same ? "yes" : "no");
    return 0;
}
