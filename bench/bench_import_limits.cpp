// Imports whose inputs are large, through the headless host of this build and, with ZV_BENCH_BEFORE
// naming an earlier build's bin folder, of that build, on the same inputs in alternating rounds:
// - step-recorder reports holding one part far larger than any page or screenshot: 600 MB of Base64
//   "A" lines that are no picture, 690 MiB of varied Base64 lines (in a ZIP file and as a plain
//   document), and a picture of 100 MB that deflates some 78-fold;
// - recordings of 1,500, 2,000 and 3,000 steps in the layout of a real report (each step with 2.3 KB
//   of description, two slides and its screenshot);
// - a package whose guide.json is one byte over its 32 MiB;
// - a report of 23 parts that each hold a PNG signature and just under 32 MiB that no decoder reads;
// - a recording of 50 steps, each with a different 1920 × 1080 screenshot-like JPEG, as honest
//   recordings are, to show what checking each picture as its part ends costs.
// Each run is a fresh host. The figures are its peak resident memory above that of a host at rest
// (one that imported a recording of one small step), the most its scratch files in the vault's
// folder took on the disk meanwhile (sampled every few milliseconds), the command's time, and its
// answer.

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "home_folder.hpp"
#include "host_session.hpp"
#include "image/image_codec.hpp"
#include "model/guide.hpp"
#include "realistic_screenshot.hpp"
#include "side_by_side.hpp"
#include "support/deflated_zeros.hpp"
#include "support/psr_recording.hpp"
#include "timed_command.hpp"
#include "util/zip_writer.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::app);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) std::abort();
}

fs::path zip_of(const fs::path& path, const std::string& entry, const util::DeflatedEntry& document) {
    util::MemoryZipSink archive;
    util::ZipWriter writer(archive);
    if (!writer.add(entry, document) || !writer.finish()) std::abort();
    write(path, archive.bytes);
    return path;
}

// Lines of 76 "A" and CRLF, some 1 MiB: Base64 of zeros, which is no picture.
std::vector<std::uint8_t> a_lines() {
    std::string line(76, 'A');
    line += "\r\n";
    std::vector<std::uint8_t> block;
    for (int i = 0; i < 13'443; ++i) block.insert(block.end(), line.begin(), line.end());
    return block;
}

// The recording of `samples` as the recorder saves it, in a ZIP file at `path`.
fs::path zipped_recording(const fs::path& path, const std::vector<test::RecordedStepSample>& samples) {
    const std::string document = test::recorder_mht(samples);
    util::MemoryZipSink archive;
    util::ZipWriter writer(archive);
    if (!writer.add("Recording/Problem.mht", std::string_view(document)) || !writer.finish()) std::abort();
    write(path, archive.bytes);
    return path;
}

// A recording in the layout of a real report, each step with 2.3 KB of description and the same
// small screenshot.
fs::path long_recording(const fs::path& folder, std::size_t steps) {
    const auto screenshot = test::screenshot_jpeg(24);
    std::vector<test::RecordedStepSample> samples(steps);
    for (std::size_t i = 0; i < steps; ++i) {
        samples[i] = {"User left click on \"Item " + std::to_string(i) + " (list item)\" in \"" +
                          std::string(2350, static_cast<char>('a' + i % 26)) + "\"",
                      screenshot};
    }
    return zipped_recording(folder / ("steps-" + std::to_string(steps) + ".zip"), samples);
}

// A recording of `steps` steps whose screenshots are screenshot-like pictures of 1920 × 1080, each
// different, as JPEG as the recorder saves them.
fs::path screenshot_recording(const fs::path& folder, std::uint32_t steps) {
    std::vector<test::RecordedStepSample> samples;
    for (std::uint32_t i = 0; i < steps; ++i) {
        auto jpeg = image::encode_jpeg(bench::realistic_screenshot(i));
        if (!jpeg) std::abort();
        samples.push_back({"User left click on \"Item " + std::to_string(i) + " (list item)\"", std::move(*jpeg)});
    }
    return zipped_recording(folder / ("screenshots-" + std::to_string(steps) + ".zip"), samples);
}

fs::path oversized_package(const fs::path& folder) {
    model::GuideDocument guide;
    guide.guide_id = "guide-large";
    guide.metadata.title = {{"ja-JP", "大きな手順書"}};
    std::string json;
    model::write_guide_json_pretty(guide, json);
    json.resize((std::size_t{32} << 20) + 1, ' ');
    util::MemoryZipSink archive;
    util::ZipWriter writer(archive);
    if (!writer.add("guide.json", std::string_view(json)) || !writer.finish()) std::abort();
    const fs::path path = folder / "large-guide.zvale";
    write(path, archive.bytes);
    return path;
}

// A report whose 23 screenshot parts each hold a PNG signature and just under 32 MiB that no decoder
// reads.
fs::path undecodable_parts(const fs::path& folder) {
    const auto lines = test::seventyeightfold_base64();
    const std::uint64_t repeats = (32 * kMiB - 12) / (lines.size() / 4 * 3);
    const std::vector<std::vector<test::RepeatedBytes>> bodies(23,
                                                               {{bytes_of(test::kPngStartBase64)}, {lines, repeats}});
    return zip_of(folder / "23-undecodable-parts.zip", "Recording/Problem.mht", test::recording_with_bodies(bodies));
}

// The room on the disk of the files without a name that the process `pid` holds open in `folder`:
// its scratch files there.
std::uint64_t scratch_bytes(pid_t pid, const fs::path& folder) {
    std::uint64_t bytes = 0;
    std::error_code error;
    const fs::directory_iterator end;
    for (fs::directory_iterator fds("/proc/" + std::to_string(pid) + "/fd", error); !error && fds != end;
         fds.increment(error)) {
        std::error_code link_error;
        const std::string target = fs::read_symlink(fds->path(), link_error).string();
        if (link_error || !target.starts_with(folder.string() + "/") || !target.ends_with(" (deleted)")) continue;
        struct stat file {};
        if (::stat(fds->path().c_str(), &file) == 0) bytes += static_cast<std::uint64_t>(file.st_blocks) * 512;
    }
    return bytes;
}

// The most the scratch files of `pid` in `folder` take while this object lives, looked at every two
// milliseconds.
class ScratchPeak {
public:
    ScratchPeak(pid_t pid, fs::path folder)
        : sampler_([this, pid, folder = std::move(folder)] {
              while (!done_) {
                  peak_ = std::max(peak_.load(), scratch_bytes(pid, folder));
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          }) {}
    ~ScratchPeak() { stop(); }
    ScratchPeak(const ScratchPeak&) = delete;
    ScratchPeak& operator=(const ScratchPeak&) = delete;

    std::uint64_t stop() {
        done_ = true;
        if (sampler_.joinable()) sampler_.join();
        return peak_;
    }

private:
    std::atomic<bool> done_ = false;
    std::atomic<std::uint64_t> peak_ = 0;
    std::thread sampler_;
};

struct Case {
    std::string label;
    std::string command;
    nlohmann::json args;
};

struct Side {
    std::string label;
    fs::path bin;
    const Case* input;
    std::vector<double> peaks_mib;
    std::vector<double> scratch_mib;
    std::string answer;
};

std::string summary(const nlohmann::json& answer) {
    if (answer.contains("err")) return "refused: " + answer["err"].get<std::string>();
    return "imported, " + std::to_string(answer["ok"]["items"].size()) + " steps";
}

// The peak resident memory of a host that imports a recording of one small step: what every import
// takes (the vault's keys, the staging of pictures) besides what its input costs.
double peak_at_rest(const fs::path& bin, const std::vector<std::string>& environment, const fs::path& one_step) {
    std::vector<double> peaks;
    for (int i = 0; i < 3; ++i) {
        bench::HostSession host(bin, environment);
        const auto guide =
            host.call("import_psr_archive_cmd", {{"filePath", one_step.string()}, {"language", "en-US"}});
        host.call("delete_guide", {{"guideId", guide["guideId"]}});
        peaks.push_back(static_cast<double>(host.finish()) / 1024.0);
    }
    return bench::median_of(peaks);
}

}  // namespace

int main() {
    bench::BenchHome home("import-limits");
    home.vault();  // the keys the application's first start makes
    const fs::path folder = home.path() / "inputs";
    fs::create_directories(folder);

    const auto [before_body, after_body] = test::recording_around_picture();
    const auto zeros = a_lines();
    const auto varied = test::seventyeightfold_base64();
    const fs::path no_picture =
        zip_of(folder / "600MB-no-picture.zip", "Recording/Problem.mht",
               test::deflated_repeats(bytes_of(before_body), zeros, 600'000'000 / zeros.size(), bytes_of(after_body)));
    const fs::path varied_zip =
        zip_of(folder / "690MiB-varied.zip", "Recording/Problem.mht",
               test::deflated_repeats(bytes_of(before_body), varied, 690 * kMiB / varied.size(), bytes_of(after_body)));
    const fs::path varied_mht = folder / "690MiB-varied.mht";
    write(varied_mht, bytes_of(before_body));
    for (std::uint64_t i = 0; i < 690 * kMiB / varied.size(); ++i) write(varied_mht, varied);
    write(varied_mht, bytes_of(after_body));
    const fs::path picture = zip_of(folder / "100MB-picture.zip", "Recording/Problem.mht",
                                    test::deflated_stretches({{bytes_of(before_body)},
                                                              {bytes_of(test::kPngStartBase64)},
                                                              {varied, 100'000'000 / varied.size()},
                                                              {bytes_of(after_body)}}));

    const auto recording = [](const fs::path& path) {
        return nlohmann::json{{"filePath", path.string()}, {"language", "en-US"}};
    };
    const std::vector<Case> cases = {
        {"600 MB of A lines, no picture (ZIP)", "import_psr_archive_cmd", recording(no_picture)},
        {"690 MiB of varied lines, no picture (ZIP)", "import_psr_archive_cmd", recording(varied_zip)},
        {"690 MiB of varied lines, no picture (.mht)", "import_psr_archive_cmd", recording(varied_mht)},
        {"a picture of 100 MB at 78:1 (ZIP)", "import_psr_archive_cmd", recording(picture)},
        {"1,500 steps", "import_psr_archive_cmd", recording(long_recording(folder, 1500))},
        {"2,000 steps", "import_psr_archive_cmd", recording(long_recording(folder, 2000))},
        {"3,000 steps", "import_psr_archive_cmd", recording(long_recording(folder, 3000))},
        {"package, guide.json of 32 MiB + 1", "import_zvale_file", {{"filePath", oversized_package(folder).string()}}},
        {"23 parts of a PNG signature and 31.5 MiB of no picture", "import_psr_archive_cmd",
         recording(undecodable_parts(folder))},
        {"50 steps of 1920 x 1080 screenshots", "import_psr_archive_cmd", recording(screenshot_recording(folder, 50))},
    };
    std::printf("Inputs:\n");
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::printf("  %-26s %8.1f MB\n", entry.path().filename().c_str(),
                    static_cast<double>(fs::file_size(entry.path())) / 1e6);
    }

    std::vector<std::pair<std::string, fs::path>> builds = {{"ours", bench::this_build()}};
    if (const auto before = bench::before_build()) builds.emplace_back("before", *before);
    std::vector<double> rest_mib;
    const fs::path one_step = long_recording(folder, 1);
    for (const auto& [build, bin] : builds) rest_mib.push_back(peak_at_rest(bin, home.environment(), one_step));
    std::vector<Side> sides;
    for (const auto& input : cases) {
        for (const auto& [build, bin] : builds) sides.push_back({input.label + ", " + build, bin, &input, {}, {}, {}});
    }
    std::vector<std::function<bench::Run()>> runs;
    const fs::path vault_folder = home.vault().root();
    for (auto& side : sides) {
        runs.push_back([&home, &side, &vault_folder] {
            bench::HostSession host(side.bin, home.environment());
            nlohmann::json answer;
            ScratchPeak scratch(host.pid(), vault_folder);
            const auto run = bench::timed_answer(host, side.input->command, side.input->args, answer);
            side.scratch_mib.push_back(static_cast<double>(scratch.stop()) / static_cast<double>(kMiB));
            if (answer.contains("ok")) host.call("delete_guide", {{"guideId", answer["ok"]["guideId"]}});
            side.peaks_mib.push_back(static_cast<double>(host.finish()) / 1024.0);
            side.answer = summary(answer);
            return run;
        });
    }
    const auto figures = bench::measure_sides(runs);

    for (std::size_t i = 0; i < builds.size(); ++i) {
        std::printf("Host at rest (after a one-step import), %s: peak %.1f MiB\n", builds[i].first.c_str(),
                    rest_mib[i]);
    }
    for (std::size_t i = 0; i < sides.size(); ++i) {
        auto& peaks = sides[i].peaks_mib;
        auto& scratch = sides[i].scratch_mib;
        peaks.erase(peaks.begin());  // the warm-up's
        scratch.erase(scratch.begin());
        const double rest = rest_mib[i % builds.size()];
        std::printf("  %-52s grew %7.1f MiB (%.1f to %.1f), scratch files at most %.1f MiB (%.1f to %.1f); %s\n",
                    sides[i].label.c_str(), bench::median_of(peaks) - rest,
                    *std::min_element(peaks.begin(), peaks.end()) - rest,
                    *std::max_element(peaks.begin(), peaks.end()) - rest, bench::median_of(scratch),
                    *std::min_element(scratch.begin(), scratch.end()),
                    *std::max_element(scratch.begin(), scratch.end()), sides[i].answer.c_str());
        bench::print_figure("    its command", figures[i]);
    }
    return 0;
}
