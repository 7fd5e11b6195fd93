/*
 * Each run passes through two files in the test's temporary folder: the calls are written first, a
 * child is spawned with the files as its standard input and output, and the answers are read back
 * after the wait. SetUp fills `variables` with paths under that folder, and a run turns the map
 * into the child's whole environment, so a test changes it between SetUp and the run.
 */
#pragma once
// The headless host run as a separate process: the calls as its input lines, its answer lines
// read back, and only the environment variables the test sets.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.hpp"

namespace zv::app::test {

struct HostRun {
    int status = -1;  // the exit status; -1 when the host did not exit normally
    std::vector<std::string> lines;
};

class HostProcessTest : public zv::test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        variables = {
            {"LOCALAPPDATA", (dir_ / "local").string()},
            {"ZENTROVALE_HKLM_FILE", (dir_ / "hklm.json").string()},
            {"ZENTROVALE_HKCU_FILE", (dir_ / "hkcu.json").string()},
            {"ZENTROVALE_USER_KEY_FILE", (dir_ / "user.key").string()},
            {"HOME", dir_.string()},
        };
    }

    // Runs `program` with `arguments` after its own path.
    HostRun run_host(const std::vector<std::string>& calls, const std::vector<std::string>& arguments = {},
                     const std::filesystem::path& program = std::filesystem::path(ZV_BIN_DIR) / "zentrovale-ipc-host") {
        const std::filesystem::path input = dir_ / "input.txt";
        const std::filesystem::path output = dir_ / "output.txt";
        {
            // The inner scope closes the stream, so the calls are flushed to disk before the child
            // opens the file.
            std::ofstream in(input);
            for (const auto& call : calls) in << call << '\n';
        }
        std::vector<std::string> argv_text{program.string()};
        argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env_text;
        for (const auto& [name, value] : variables) env_text.push_back(name + "=" + value);
        // These hold pointers into the strings above, so both text vectors must be complete by
        // now: a later push_back could reallocate and leave them dangling.
        std::vector<char*> argv, envp;
        for (auto& a : argv_text) argv.push_back(a.data());
        for (auto& e : env_text) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        // O_TRUNC drops the answers of an earlier run in the same test.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << program;

        HostRun result;
        int status = 0;
        // An exit with code 3 gives 3; death by a signal fails WIFEXITED and leaves -1.
        if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
        std::ifstream out(output);
        for (std::string line; std::getline(out, line);) result.lines.push_back(line);
        return result;
    }

    std::map<std::string, std::string> variables;
};

}  // namespace zv::app::test
