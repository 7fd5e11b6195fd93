// Times read_guide_document on the stored text of a 500-step guide against nlohmann::json::parse
// of the same text, in alternating rounds. Ours builds the typed guide; nlohmann builds its own tree.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "best_time.hpp"
#include "model/read_guide.hpp"
#include "support/sample_guide.hpp"

namespace {

constexpr std::size_t kSteps = 500;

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

    const auto ms = bench::best_ms_each({
        [&] { benchmark::DoNotOptimize(model::read_guide_document(text)); },
        [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); },
    });

    std::printf("guide of %zu steps, %zu bytes (compact)\n", kSteps, text.size());
    std::printf("read_guide_document    %8.3f ms\n", ms[0]);
    std::printf("nlohmann::json::parse  %8.3f ms | nlohmann/ours %.2fx\n", ms[1], ms[1] / ms[0]);
    return 0;
}
