/*
 * Makes a throwaway home folder under the temporary directory and fills its vault with guides and
 * pictures for the programs started there. The vault is opened on first use, and storing a guide
 * goes through that same step. A folder is removed by its object's destructor or, when a failed
 * set-up ends the program, by an exit handler that works from a shared list of live homes.
 */
#include "home_folder.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "exporter/exported_captures.hpp"
#include "platform/linux/clock.hpp"
#include "platform/linux/data_protection.hpp"
#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "storage/vault_keys.hpp"

namespace zv::bench {
namespace {

// Homes still there when a failed set-up ends the program, removed on the way out.
std::vector<std::filesystem::path>& live_homes() {
    static std::vector<std::filesystem::path> homes;
    return homes;
}

void remove_live_homes() {
    for (const auto& home : live_homes()) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
}

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
    // std::exit runs the exit handlers but not the destructors of local objects, so homes still
    // alive are removed through the list alone.
    std::exit(1);
}

}  // namespace

BenchHome::BenchHome(std::string_view name)
    : path_(std::filesystem::temp_directory_path() /
            ("zv-bench-" + std::string(name) + "-" + std::to_string(::getpid()))) {
    // Clears what an earlier process with the same id may have left. Homes alive together need
    // different names: the path holds only name and process id, so a second one of the same name
    // would empty the first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    // The list is made before the handler is registered, so that it is destroyed only after the
    // handler has run at exit.
    live_homes().push_back(path_);
    // A static initializer runs once, so the handler is registered once however many homes are
    // made.
    static const bool cleanup_registered = std::atexit(remove_live_homes) == 0;
    (void)cleanup_registered;
}

BenchHome::~BenchHome() {
    // Members are destroyed only after this body, so the vault is closed by hand before its folder
    // goes.
    vault_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::erase(live_homes(), path_);
}

std::vector<std::string> BenchHome::environment() const {
    const std::string home = path_.string();
    return {"HOME=" + home,
            "XDG_DATA_HOME=" + home,
            "XDG_CACHE_HOME=" + home,
            "XDG_CONFIG_HOME=" + home,
            "LOCALAPPDATA=" + home,
            "USERPROFILE=" + home,
            "ZENTROVALE_USER_KEY_FILE=" + home + "/user.key"};
}

const storage::OpenVault& BenchHome::vault() {
    if (vault_) return *vault_;
    // Has to be the key file that environment() names, or the started programs would look for the
    // user's key elsewhere.
    platform::LinuxDataProtection protection(path_ / "user.key");
    auto opened = storage::open_vault(path_ / "Zentrovale" / "vault", false, protection);
    check(opened.has_value(), "open the vault");
    vault_.emplace(std::move(*opened));
    check(storage::initialize_vault_keys(*vault_, protection).has_value(), "make the vault's keys");
    return *vault_;
}

void BenchHome::store_guide(const model::GuideDocument& guide, const std::vector<std::vector<std::uint8_t>>& pictures) {
    const auto& open = vault();
    std::size_t next = 0;
    exporter::for_each_exported_capture(guide.items, [&](const model::CaptureItem& capture) {
        // Pictures repeat when there are fewer of them than captures: five captures and two
        // pictures take 0, 1, 0, 1, 0. The list must not be empty, as the remainder would then
        // divide by zero.
        const auto& picture = pictures[next++ % pictures.size()];
        check(storage::store_capture_image(open, capture.image_file, picture).has_value(), "store a picture");
    });
    check(storage::store_guide(open, guide, platform::SystemClock{}).has_value(), "store the guide");
}

model::GuideDocument guide_of_pictures(std::string guide_id, std::size_t count) {
    model::GuideDocument guide;
    guide.guide_id = std::move(guide_id);
    // Each picture gets a step of its own: a count of 2 gives step-0 with images/cap-0.png and
    // step-1 with images/cap-1.png.
    for (std::size_t i = 0; i < count; ++i) {
        model::StepItem step;
        step.id = "step-" + std::to_string(i);
        model::CaptureItem capture;
        capture.id = "cap-" + std::to_string(i);
        capture.image_file = "images/" + capture.id + ".png";
        step.captures.push_back(std::move(capture));
        guide.items.push_back(model::GuideItem{std::move(step)});
    }
    return guide;
}

std::optional<std::filesystem::path> before_build() {
    const char* folder = std::getenv("ZV_BENCH_BEFORE");
    // An empty value counts as not set.
    if (!folder || !*folder) return std::nullopt;
    return std::filesystem::path(folder);
}

// The link leads to the running executable, so the result does not depend on the working
// directory.
std::filesystem::path this_build() { return std::filesystem::canonical("/proc/self/exe").parent_path(); }

std::string load_average() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return "load average " + one + " " + five + " " + fifteen;
}

}  // namespace zv::bench
