#pragma once
// The accessibility test window (accessible_window.cpp) run as a child process: started, awaited
// until it is on screen, told what to do through its input, and ended by closing that input.

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/accessibility.hpp"

namespace zv::capture::test {

class AccessibleWindowProcess {
public:
    AccessibleWindowProcess() {
        int to_child[2];
        int from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
        posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
        posix_spawn_file_actions_addclose(&actions, to_child[1]);
        posix_spawn_file_actions_addclose(&actions, from_child[0]);
        const std::string program = std::string(ZV_BIN_DIR) + "/zv_accessible_window";
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(to_child[0]);
        close(from_child[1]);
        input_ = fdopen(to_child[1], "w");
        output_ = fdopen(from_child[0], "r");
        read_geometry();
    }
    AccessibleWindowProcess(const AccessibleWindowProcess&) = delete;
    AccessibleWindowProcess& operator=(const AccessibleWindowProcess&) = delete;

    ~AccessibleWindowProcess() {
        if (input_ != nullptr) {
            fclose(input_);  // the window ends when its input ends
        }
        if (output_ != nullptr) {
            fclose(output_);
        }
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }

    // True once the window has reported its widgets.
    bool ready() const { return ready_; }

    // A widget's screen rectangle: "button", "entry" or "password".
    platform::ScreenExtents rect(const std::string& widget) const { return rects_.at(widget); }

    // Sends one command line and waits for the window's answer line.
    std::string command(const std::string& line) {
        std::fputs((line + "\n").c_str(), input_);
        std::fflush(input_);
        return read_line();
    }

private:
    std::string read_line() {
        char buffer[256];
        if (output_ == nullptr || std::fgets(buffer, sizeof buffer, output_) == nullptr) {
            return {};
        }
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        return line;
    }

    void read_geometry() {
        for (std::string line = read_line(); !line.empty(); line = read_line()) {
            if (line == "ready") {
                ready_ = true;
                return;
            }
            std::istringstream fields(line);
            std::string widget;
            platform::ScreenExtents extents;
            fields >> widget >> extents.x >> extents.y >> extents.width >> extents.height;
            rects_[widget] = extents;
        }
    }

    pid_t pid_ = -1;
    FILE* input_ = nullptr;
    FILE* output_ = nullptr;
    bool ready_ = false;
    std::map<std::string, platform::ScreenExtents> rects_;
};

}  // namespace zv::capture::test
