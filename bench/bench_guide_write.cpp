// Times the guide writers on a 500-step guide against nlohmann::ordered_json holding the same
// document, each with a fresh output string per call and with one output string reused (cleared,
// its capacity kept) across calls.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "best_time.hpp"
#include "json/writer.hpp"
#include "model/guide.hpp"
#include "support/sample_guide.hpp"

namespace {

using namespace zv;

constexpr std::size_t kSteps = 500;

void write_ours(const model::GuideDocument& guide, json::Layout layout, std::string& out) {
    json::Writer w(out, layout);
    write_json(w, guide);
}

void dump_theirs(const nlohmann::ordered_json& document, int indent, std::string& out) {
    nlohmann::detail::serializer<nlohmann::ordered_json> s(nlohmann::detail::output_adapter<char>(out), ' ');
    s.dump(document, indent >= 0, false, indent >= 0 ? static_cast<unsigned>(indent) : 0u);
}

void compare(const char* layout_name, const model::GuideDocument& guide, json::Layout layout,
             const nlohmann::ordered_json& document, int indent) {
    std::string ours_reused;
    std::string theirs_reused;
    const auto ms = bench::best_ms_each({
        [&] {
            std::string out;
            write_ours(guide, layout, out);
            benchmark::DoNotOptimize(out);
        },
        [&] { benchmark::DoNotOptimize(document.dump(indent)); },
        [&] {
            ours_reused.clear();
            write_ours(guide, layout, ours_reused);
            benchmark::DoNotOptimize(ours_reused);
        },
        [&] {
            theirs_reused.clear();
            dump_theirs(document, indent, theirs_reused);
            benchmark::DoNotOptimize(theirs_reused);
        },
    });
    const struct {
        const char* buffer;
        double ours;
        double theirs;
    } rows[] = {{"fresh", ms[0], ms[1]}, {"reused", ms[2], ms[3]}};
    for (const auto& row : rows) {
        std::printf("%-8s %-6s buffer: ours %8.3f ms | nlohmann %8.3f ms | nlohmann/ours %.2fx\n", layout_name,
                    row.buffer, row.ours, row.theirs, row.theirs / row.ours);
    }
}

}  // namespace

int main() {
    const model::GuideDocument guide = fixtures::make_large_guide(kSteps);
    const std::string compact = model::write_guide_json(guide);
    std::string indented;
    model::write_guide_json_pretty(guide, indented);
    const auto document = nlohmann::ordered_json::parse(compact);

    std::printf("guide of %zu steps: compact %zu bytes, indented %zu bytes\n", kSteps, compact.size(), indented.size());
    compare("compact", guide, json::Layout::Compact, document, -1);
    compare("indented", guide, json::Layout::Indented, document, 2);
    const bool same = document.dump() == compact && document.dump(2) == indented;
    std::printf("same text as nlohmann: %s\n", same ? "yes" : "no");
    return 0;
}
