// What exports to "report.pdf" and "report.docx" leave of another program's temporary files beside
// them, named as this program's temporaries are (".report.pdf.<12 hex digits>.tmp"): one idle and one
// that the other program is still writing (open, not locked) for each file. Each format is exported
// twice, new and then over the earlier file, through the application's headless host, by this build
// and, with ZV_BENCH_BEFORE naming an earlier build's bin folder, by that build, each in a folder of
// its own.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "home_folder.hpp"
#include "host_session.hpp"
#include "realistic_screenshot.hpp"
#include "recorded_guide.hpp"
#include "support/external_tool.hpp"
#include "util/file_descriptor.hpp"
#include "util/positioned_io.hpp"
#include "util/text_bytes.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr std::uint32_t kSteps = 10;
constexpr const char* kDraft = "draft";

// The other program's files in `folder` that still hold what it wrote, of how many.
std::string kept_after_exports(const fs::path& bin, bench::BenchHome& home, const std::string& guide_id,
                               const fs::path& folder) {
    fs::create_directories(folder);
    std::vector<fs::path> foreign;
    std::vector<util::FileDescriptor> writing;
    for (const std::string file : {"report.pdf", "report.docx"}) {
        foreign.push_back(folder / ("." + file + ".abcdefabcdef.tmp"));
        test::write_text_file(foreign.back(), kDraft);
        foreign.push_back(folder / ("." + file + ".0123456789ab.tmp"));
        writing.emplace_back(::open(foreign.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (writing.back().get() < 0 || !util::write_all(writing.back().get(), util::text_bytes(kDraft))) return "?";
    }
    bench::HostSession host(bin, home.environment());
    for (int round = 0; round < 2; ++round) {
        for (const char* format : {"pdf", "docx"}) {
            bench::export_through_host(host, guide_id, format, folder / (std::string("report.") + format));
        }
    }
    std::size_t kept = 0;
    for (const auto& file : foreign) kept += fs::exists(file) && test::read_text_file(file) == kDraft;
    return std::to_string(kept) + " of " + std::to_string(foreign.size()) + " kept";
}

}  // namespace

int main() {
    bench::BenchHome home("foreign-temporaries");
    const auto guide = bench::recorded_guide(kSteps);
    home.store_guide(guide, bench::realistic_screenshot_pngs(kSteps));
    std::printf(
        "Another program's temporary files beside report.pdf and report.docx (one idle, one being written, "
        "each), after two exports of each\n");
    std::printf("  ours:   %s\n",
                kept_after_exports(bench::this_build(), home, guide.guide_id, home.path() / "ours").c_str());
    if (const auto before = bench::before_build()) {
        std::printf("  before: %s\n",
                    kept_after_exports(*before, home, guide.guide_id, home.path() / "before").c_str());
    } else {
        std::printf("  (set ZV_BENCH_BEFORE to an earlier build's bin folder for its figure)\n");
    }
    return 0;
}
