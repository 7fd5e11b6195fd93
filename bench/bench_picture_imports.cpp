// Importing 100 different screenshot-like 1920 × 1080 pictures through the application's headless
// host as the window runs it (the whole command: reading, decoding, encoding each picture again as
// PNG, storing it in the vault, then the guide, and answering with it):
// - a folder of PNG files, set against ffmpeg converting the same files to PNG files again, the
//   decoding and encoding a user's tool does for them;
// - a step-recorder archive (a ZIP file holding the recorder's document with the pictures as JPEG),
//   set against ffmpeg converting the same JPEG pictures, as files, to PNG: no common tool reads the
//   recorder's document itself.
// Peers are timed as whole processes, their start included. Each imported guide is deleted after
// its round, untimed, so that every round meets the same vault.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "home_folder.hpp"
#include "host_session.hpp"
#include "image/image_codec.hpp"
#include "realistic_screenshot.hpp"
#include "side_by_side.hpp"
#include "support/psr_recording.hpp"
#include "timed_command.hpp"
#include "util/zip_writer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zv;

constexpr std::uint32_t kPictures = 100;

void write(const fs::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) std::abort();
}

// The archive as the recorder saves it, and its pictures as JPEG files jpeg/screen-NNN.jpg.
fs::path write_recorder_archive(const fs::path& folder) {
    fs::create_directories(folder / "jpeg");
    std::vector<test::RecordedStepSample> steps;
    for (std::uint32_t n = 0; n < kPictures; ++n) {
        auto jpeg = image::encode_jpeg(bench::realistic_screenshot(n));
        if (!jpeg) std::abort();
        char name[32];
        std::snprintf(name, sizeof name, "screen-%03u.jpg", n);
        write(folder / "jpeg" / name, std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()));
        steps.push_back(
            {"User left click on \"Button " + std::to_string(n + 1) + " (button)\" in \"Dialog\"", std::move(*jpeg)});
    }
    util::MemoryZipSink bytes;
    util::ZipWriter writer(bytes);
    (void)writer.add("Recording/Problem_20261213_2104.mht", test::recorder_mht(steps));
    (void)writer.finish();
    const fs::path archive = folder / "Problem_20261213_2104.zip";
    write(archive, std::string_view(reinterpret_cast<const char*>(bytes.bytes.data()), bytes.bytes.size()));
    return archive;
}

std::vector<std::string> ffmpeg_to_png(const fs::path& pattern, const fs::path& out) {
    return {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", pattern.string(), (out / "%03d.png").string()};
}

// A peer run into an empty folder of its own.
std::function<bench::Run()> peer_into(std::vector<std::string> args, fs::path out) {
    return [args, out] {
        fs::remove_all(out);
        fs::create_directories(out);
        return bench::run_whole(args);
    };
}

}  // namespace

int main() {
    bench::BenchHome home("picture-imports");
    const fs::path pngs = home.path() / "screens";
    bench::realistic_screenshot_files(pngs, kPictures);
    const fs::path archive = write_recorder_archive(home.path());
    std::printf(
        "%u different 1920x1080 screenshot-like pictures; the recorder's archive %.1f MB; ratios: our time over "
        "ffmpeg's, no goal set\n",
        kPictures, static_cast<double>(fs::file_size(archive)) / 1e6);

    home.vault();  // the keys the application's first start makes
    bench::HostSession host(bench::this_build(), home.environment());
    const auto host_import = [&host](std::string command, nlohmann::json args) {
        return [&host, command, args] {
            nlohmann::json imported;
            const bench::Run run = bench::timed_call(host, command, args, &imported);
            if (imported["items"].size() != kPictures) std::abort();
            host.call("delete_guide", {{"guideId", imported["guideId"]}});
            return run;
        };
    };
    const fs::path out = home.path() / "out";
    const std::vector<std::function<bench::Run()>> sides = {
        host_import("import_image_folder_cmd",
                    {{"folderPath", pngs.string()}, {"title", "Screens"}, {"language", "en-US"}}),
        peer_into(ffmpeg_to_png(pngs / "screen-%03d.png", out), out),
        host_import("import_psr_archive_cmd", {{"filePath", archive.string()}, {"language", "en-US"}}),
        peer_into(ffmpeg_to_png(home.path() / "jpeg" / "screen-%03d.jpg", out), out),
    };
    const auto figures = bench::measure_sides(sides);
    bench::print_figure("PNG folder import (host command)", figures[0]);
    bench::print_figure("ffmpeg, the PNG files to PNG", figures[1]);
    bench::print_ratio("PNG folder ours/ffmpeg", figures[0], figures[1]);
    bench::print_figure("recorder archive import (host command)", figures[2]);
    bench::print_figure("ffmpeg, its JPEG pictures to PNG", figures[3]);
    bench::print_ratio("recorder archive ours/ffmpeg", figures[2], figures[3]);
    return 0;
}
