/*
 * Runs real programs through LinuxProcessRunner and checks its two ways of starting one. run()
 * waits and hands back both streams with the exit code; start_detached() gives no such result, so
 * its test watches for a file that the program writes. find_program() is checked by itself against
 * a search path given as text. Files used as programs are written to the test's own folder, with
 * or without the execute permission.
 */
#include "platform/linux/process.hpp"
#include "support/hang_guard.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

class ProcessTest : public test::TempFolderTest {
protected:
    fs::path write_file(const std::string& name, const std::string& text, fs::perms perms) {
        const fs::path path = dir_ / name;
        std::ofstream(path) << text;
        fs::permissions(path, perms);
        return path;
    }

    LinuxProcessRunner runner_;
};

constexpr auto kExec = fs::perms::owner_all;
constexpr auto kNoExec = fs::perms::owner_read | fs::perms::owner_write;

TEST_F(ProcessTest, CapturesBothStreamsAndTheExitCode) {
    const std::vector<std::string> args = {"-c", "printf out; printf err >&2; exit 3"};
    const auto result = runner_.run("sh", args);
    ASSERT_TRUE(result) << result.error().description;
    EXPECT_EQ(result->standard_output, "out");
    EXPECT_EQ(result->standard_error, "err");
    EXPECT_EQ(result->exit_code, 3);
}

TEST_F(ProcessTest, ArgumentsReachTheProgramUnchanged) {
    // printf repeats its format for each remaining argument, so every argument ends in a bar. The
    // last two bars in the expected text show that the empty argument arrived too.
    const std::vector<std::string> args = {"%s|", "a b", "$HOME", "*", "'q'; echo x", ""};
    const auto result = runner_.run("printf", args);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->standard_output, "a b|$HOME|*|'q'; echo x||");
}

TEST_F(ProcessTest, LargeOutputOnBothStreamsDoesNotStall) {
    // 300000 bytes exceed the 64 KiB that a Linux pipe holds by default. A runner that read one
    // stream to its end before the other could leave the program blocked on the full one.
    const std::vector<std::string> args = {"-c", "head -c 300000 /dev/zero; head -c 300000 /dev/zero >&2"};
    const auto result = runner_.run("sh", args);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->standard_output.size(), 300000u);
    EXPECT_EQ(result->standard_error.size(), 300000u);
}

TEST_F(ProcessTest, SignalEndsReportAsNonZero) {
    const std::vector<std::string> args = {"-c", "kill -9 $$"};
    const auto result = runner_.run("sh", args);
    ASSERT_TRUE(result);
    // Follows the shell's convention of 128 plus the signal number, so SIGKILL gives 137 and
    // cannot be mistaken for success.
    EXPECT_EQ(result->exit_code, 128 + 9);
}

TEST_F(ProcessTest, MissingAndUnstartablePrograms) {
    EXPECT_EQ(runner_.run("zv-no-such-program", {}).error().code, ProcessErrorCode::NotFound);
    // A file without the execute permission counts as not found. The next one has the permission,
    // but its bytes are neither an ELF header nor a "#!" line, so it is found and then fails to
    // start.
    EXPECT_EQ(runner_.run(write_file("plain", "x", kNoExec).string(), {}).error().code, ProcessErrorCode::NotFound);
    const fs::path garbage = write_file("garbage", std::string("\x7f\x01\x02\x03", 4), kExec);
    EXPECT_EQ(runner_.run(garbage.string(), {}).error().code, ProcessErrorCode::StartFailed);
    EXPECT_EQ(runner_.start_detached(garbage.string(), {}).error().code, ProcessErrorCode::StartFailed);
    EXPECT_EQ(runner_.start_detached("zv-no-such-program", {}).error().code, ProcessErrorCode::NotFound);
}

TEST_F(ProcessTest, FindsProgramsOnTheSearchPath) {
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    fs::create_directories(dir_ / "b" / "tool");  // a folder of that name is no program
    write_file("a/tool", "#!/bin/sh\n", kNoExec);
    const fs::path tool = write_file("tool", "#!/bin/sh\n", kExec);
    // The search has to pass the empty entries, a/tool without the execute permission and the
    // folder b/tool before it reaches the real tool in the last entry.
    const std::string search = ":" + (dir_ / "a").string() + "::" + (dir_ / "b").string() + ":" + dir_.string();
    EXPECT_EQ(find_program("tool", search), tool);
    EXPECT_EQ(find_program("tool", ""), std::nullopt);
    EXPECT_EQ(find_program(tool.string(), ""), tool);
    EXPECT_EQ(find_program("", search), std::nullopt);
}

TEST_F(ProcessTest, DetachedProgramRunsOnItsOwn) {
    const fs::path marker = dir_ / "marker";
    // After the script, "sh" becomes $0, so "hello world" is $1 and the marker's path is $2.
    const std::vector<std::string> args = {"-c", "echo \"$1\" > \"$2\"", "sh", "hello world", marker.string()};
    ASSERT_TRUE(runner_.start_detached("sh", args));
    std::error_code ec;
    const auto deadline = std::chrono::steady_clock::now() + zv::test::kHangGuard;
    // Waits for the 11 characters and the newline, not just for the file, because the shell
    // creates it before echo writes. While it is missing, file_size() returns the largest value
    // and the loop goes on.
    while (fs::file_size(marker, ec) != 12 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string line;
    std::getline(std::ifstream(marker), line);
    EXPECT_EQ(line, "hello world");
}

}  // namespace
}  // namespace zv::platform
