// The application as its user starts it, on the test's private display: the real program opens its
// window on a library that already holds a guide, and a screenshot of that window shows the guide.
// The programs are those of this build, or those of the build that ZV_APP_BIN_DIR names (`make smoke`
// runs the release build that `make run` starts).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/host_process.hpp"
#include "platform/linux/environment.hpp"
#include "platform/linux/tesseract_ocr.hpp"
#include "support/external_tool.hpp"
#include "support/hang_guard.hpp"

namespace zv::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::filesystem::path app_program(const std::string& name) {
    const char* folder = std::getenv("ZV_APP_BIN_DIR");
    return std::filesystem::path(folder && *folder ? folder : ZV_BIN_DIR) / name;
}

// Latin letters, so that recognition reads the card's title whatever languages it has.
constexpr std::string_view kGuideTitle = "Quarterly Expense Report";

// A screenshot read back as RGBA pixels.
struct Screenshot {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

class WindowSmoke : public app::test::HostProcessTest {
protected:
    void SetUp() override {
        HostProcessTest::SetUp();
        variables["XDG_CONFIG_HOME"] = (dir_ / "config").string();
        variables["XDG_DATA_HOME"] = (dir_ / "data").string();
        variables["XDG_CACHE_HOME"] = (dir_ / "cache").string();
        // The private display and session bus the test program runs on, and where the tools are.
        for (const char* name : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "PATH"}) {
            if (const char* value = std::getenv(name)) variables[name] = value;
        }
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        HostProcessTest::TearDown();
    }

    // Starts the window program with the profile's environment; GTK and WebKit keep allocations
    // until exit that the leak checker would report, and WebKit's objects lack the type information
    // the undefined-behaviour checker reads.
    void start_window() {
        auto environment = variables;
        environment["ASAN_OPTIONS"] = "detect_leaks=0";
        const char* checks = std::getenv("UBSAN_OPTIONS");
        environment["UBSAN_OPTIONS"] =
            std::string(checks ? checks : "") + ":suppressions=" + ZV_SOURCE_DIR + "/tests/window/webkit_ubsan.supp";
        std::vector<std::string> env_text;
        for (const auto& [name, value] : environment) env_text.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& e : env_text) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = app_program("zentrovale").string();
        char* argv[] = {program.data(), nullptr};
        const std::string log = (dir_ / "window.log").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        ASSERT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    // The id of the application's visible window, once it has one; empty when none came in time.
    std::string window_id() const {
        for (const auto until = Clock::now() + kHangGuard; Clock::now() < until; std::this_thread::sleep_for(50ms)) {
            const auto [status, found] = run_tool("xdotool search --onlyvisible --name '^Zentrovale$'");
            if (status == 0 && !found.empty()) return found.substr(0, found.find('\n'));
        }
        return {};
    }

    // Takes a screenshot of the window into `file` and reads its pixels back.
    Screenshot screenshot(const std::string& window, const std::filesystem::path& file) const {
        Screenshot shot;
        // A window that went away leaves the grab waiting for ever; the bound only ends such a run.
        const auto [taken, said] = run_tool("timeout " + std::to_string(std::chrono::seconds(kHangGuard).count()) +
                                            " import -window " + window + " '" + file.string() + "'");
        EXPECT_EQ(taken, 0) << said;
        std::istringstream size(run_tool("identify -format '%w %h' '" + file.string() + "'").second);
        size >> shot.width >> shot.height;
        const auto raw = dir_ / "screenshot.rgba";
        run_tool("convert '" + file.string() + "' -depth 8 'rgba:" + raw.string() + "'");
        const std::string pixels = read_text_file(raw);
        shot.rgba.assign(pixels.begin(), pixels.end());
        EXPECT_EQ(shot.rgba.size(), std::size_t{shot.width} * shot.height * 4);
        return shot;
    }

    pid_t pid_ = -1;
};

bool reads_title(const std::vector<platform::OcrTextLine>& lines) {
    return std::ranges::any_of(lines,
                               [](const auto& line) { return line.text.find(kGuideTitle) != std::string::npos; });
}

std::size_t colour_count(const Screenshot& shot) {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < shot.rgba.size(); i += 4) {
        colours.insert(shot.rgba[i] << 16 | shot.rgba[i + 1] << 8 | shot.rgba[i + 2]);
    }
    return colours.size();
}

TEST_F(WindowSmoke, TheWindowOpensOnTheLibraryAndItsScreenshotShowsTheGuide) {
    // A library set up, holding one guide, by an earlier run of the application.
    const auto setup = run_host(
        {
            R"({"cmd": "complete_initial_setup", "args": {}})",
            R"({"cmd": "create_guide", "args": {"title": ")" + std::string(kGuideTitle) +
                R"(", "mode": "how_to", "language": "ja-JP"}})",
        },
        {}, app_program("zentrovale-ipc-host"));
    ASSERT_EQ(setup.status, 0);
    ASSERT_EQ(setup.lines.size(), 2u);
    for (const auto& line : setup.lines) ASSERT_TRUE(line.starts_with(R"({"ok": )")) << line;

    start_window();
    const std::string window = window_id();
    ASSERT_FALSE(window.empty()) << read_text_file(dir_ / "window.log");

    // The page loads and lists the library after the window shows: each screenshot is read until
    // one shows the guide's card.
    platform::LinuxEnvironment environment;
    platform::TesseractOcr ocr(environment);
    ASSERT_FALSE(ocr.languages().empty());
    const auto file = dir_ / "window.png";
    Screenshot shot;
    bool shown = false;
    for (const auto until = Clock::now() + kHangGuard; !shown && Clock::now() < until;) {
        shot = screenshot(window, file);
        const auto lines = ocr.recognize({shot.width, shot.height, shot.rgba});
        ASSERT_TRUE(lines) << lines.error().description;
        shown = reads_title(*lines);
    }
    EXPECT_TRUE(shown) << "no screenshot showed the guide; the last is " << file;
    EXPECT_EQ(shot.width, 1180u);
    EXPECT_EQ(shot.height, 740u);
    // A real picture of the page, not an empty or single-colour window.
    EXPECT_GT(colour_count(shot), 16u);
}

}  // namespace
}  // namespace zv::test
