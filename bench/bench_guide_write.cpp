// Times the guide writers on a 500-step guide against nlohmann::ordered_json holding the same
// document, both in this process, in alternating rounds, each with a fresh output string per call
// and with one output string reused (cleared, its capacity kept) across calls.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "json/writer.hpp"
#include "model/guide.hpp"
#include "side_by_side.hpp"
#include "support/sample_guide.hpp"

namespace {

using namespace zv;

constexpr std::size_t kSteps = 500;
constexpr int kRounds = 15;
constexpr int kCallsPerRound = 10;

void write_ours(const model::GuideDocument& guide, json::Layout layout, std::string& out) {
    json::Writer w(out, layout);
    write_json(w, guide);
}

void dump_theirs(const nlohmann::ordered_json& document, int indent, std::string& out) {
    nlohmann::detail::serializer<nlohmann::ordered_json> s(nlohmann::detail::output_adapter<char>(out), ' ');
    s.dump(document, indent >= 0, false, indent >= 0 ? static_cast<unsigned>(indent) : 0u);
}

std::function<bench::Run()> calls(std::function<void()> work) {
    return [work] { return bench::run_here(work, kCallsPerRound); };
}

// `layout` and `indent` must describe the same format, one for each library, or the ratios compare
// different texts.
void compare(const char* layout_name, const model::GuideDocument& guide, json::Layout layout,
             const nlohmann::ordered_json& document, int indent) {
    // Declared outside the timed calls so that the capacity grown in one call serves the next.
    std::string ours_reused;
    std::string theirs_reused;
    const auto figures =
        bench::measure_sides({calls([&] {
                                  // Made inside the timed call, so that growing the string from
                                  // empty counts towards the figure, as it does in dump().
                                  std::string out;
                                  write_ours(guide, layout, out);
                                  benchmark::DoNotOptimize(out);
                              }),
                              calls([&] { benchmark::DoNotOptimize(document.dump(indent)); }), calls([&] {
                                  ours_reused.clear();
                                  write_ours(guide, layout, ours_reused);
                                  benchmark::DoNotOptimize(ours_reused);
                              }),
                              calls([&] {
                                  theirs_reused.clear();
                                  dump_theirs(document, indent, theirs_reused);
                                  benchmark::DoNotOptimize(theirs_reused);
                              })},
                             kRounds);
    // Each buffer's figures: ours, then nlohmann's.
    const struct {
        const char* buffer;
        // Index into `figures`, which follows the order of the calls above; nlohmann's figure is
        // the next one. The reused row takes 2 for ours and 3 for nlohmann's.
        std::size_t ours;
    } rows[] = {{"fresh", 0}, {"reused", 2}};
    for (const auto& row : rows) {
        const std::string label = std::string(layout_name) + ", " + row.buffer + " buffer";
        bench::print_figure(label + ": ours", figures[row.ours]);
        bench::print_figure(label + ": nlohmann", figures[row.ours + 1]);
        bench::print_ratio(label + ": ours/nlohmann", figures[row.ours], figures[row.ours + 1]);
    }
}

}  // namespace

int main() {
    const model::GuideDocument guide = fixtures::make_large_guide(kSteps);
    const std::string compact = model::write_guide_json(guide);
    std::string indented;
    model::write_guide_json_pretty(guide, indented);
    // ordered_json keeps the members in the order of the text; plain nlohmann::json would sort
    // them by key, and the comparison of texts at the end could then fail.
    const auto document = nlohmann::ordered_json::parse(compact);

    std::printf(
        "guide of %zu steps: compact %zu bytes, indented %zu bytes; one call each; ratios: our time over nlohmann's, "
        "no goal set\n",
        kSteps, compact.size(), indented.size());
    compare("compact", guide, json::Layout::Compact, document, -1);
    compare("indented", guide, json::Layout::Indented, document, 2);
    // Equal bytes in both layouts show that the two sides did the same work. A difference is
    // printed and leaves the exit status at 0.
    const bool same = document.dump() == compact && document.dump(2) == indented;
    std::printf("same text as nlohmann: %s\n", same ? "yes" : "no");
    return 0;
}
