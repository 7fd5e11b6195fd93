// Importing a shared package of a recorded 100-step guide (one different screenshot-like 1920 × 1080
// picture per step), plain and encrypted, through the application's headless host as the window
// runs it: the whole command, reading and decrypting every entry, storing each picture in the vault
// and the guide, and answering with it. The packages are the application's own exports. The plain
// package is set against unzip extracting it, as a user opens a ZIP file, timed as a whole process;
// no common tool reads the encrypted one (WinZip AES). Each imported guide is deleted after its
// round, untimed, so that every round meets the same vault.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "home_folder.hpp"
#include "host_session.hpp"
#include "recorded_guide.hpp"
#include "side_by_side.hpp"
#include "timed_command.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr std::uint32_t kSteps = 100;
constexpr const char* kPassword = "correct horse battery staple";

}  // namespace

int main() {
    bench::BenchHome home("package-import");
    const fs::path out = home.path() / "out";
    const auto guide = bench::recorded_guide(kSteps);
    home.store_guide(guide, bench::file_bytes(bench::realistic_screenshot_files(home.path() / "screens", kSteps)));

    bench::HostSession host(bench::this_build(), home.environment());
    const fs::path plain = home.path() / "plain.zvale";
    const fs::path encrypted = home.path() / "encrypted.zvale";
    bench::export_through_host(host, guide.guide_id, "zvale", plain, {{"encryptZvale", false}});
    bench::export_through_host(host, guide.guide_id, "zvale", encrypted,
                               {{"encryptZvale", true}, {"password", kPassword}});
    std::printf(
        "Shared package of %u steps, %u different 1920x1080 pictures: plain %.1f MB, AES-256 %.1f MB; ratio: our time "
        "over unzip's, no goal set\n",
        kSteps, kSteps, static_cast<double>(fs::file_size(plain)) / 1e6,
        static_cast<double>(fs::file_size(encrypted)) / 1e6);

    const auto host_import = [&host](nlohmann::json args) {
        return [&host, args] {
            nlohmann::json imported;
            const bench::Run run = bench::timed_call(host, "import_zvale_file", args, &imported);
            host.call("delete_guide", {{"guideId", imported["guideId"]}});
            return run;
        };
    };
    const std::vector<std::function<bench::Run()>> sides = {
        host_import({{"filePath", plain.string()}}),
        host_import({{"filePath", encrypted.string()}, {"password", kPassword}}),
        [&] {
            fs::remove_all(out);
            return bench::run_whole({"unzip", "-q", "-o", plain.string(), "-d", out.string()});
        },
    };
    const auto figures = bench::measure_sides(sides);
    bench::print_figure("import, plain (host command)", figures[0]);
    bench::print_figure("import, AES-256 (host command)", figures[1]);
    bench::print_figure("unzip, plain", figures[2]);
    bench::print_ratio("plain ours/unzip", figures[0], figures[2]);
    return 0;
}
