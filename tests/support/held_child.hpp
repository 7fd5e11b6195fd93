#pragma once
// A child process that does some work and then waits, holding whatever the work left open, until
// the test kills it as a crash would.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "util/file_descriptor.hpp"

namespace zv::test {

class HeldChild {
public:
    // Runs `work` (true when it succeeded) in a child; returns once it is done.
    template <typename Work>
    explicit HeldChild(Work&& work) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        util::FileDescriptor ready_read(ready[0]);
        util::FileDescriptor ready_write(ready[1]);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (!work() || ::write(ready_write.get(), "r", 1) != 1) ::_exit(2);
            for (;;) ::pause();
        }
        ready_write.reset();
        char signal = 0;
        if (pid_ > 0 && ::read(ready_read.get(), &signal, 1) != 1) kill();
    }
    HeldChild(const HeldChild&) = delete;
    HeldChild& operator=(const HeldChild&) = delete;
    ~HeldChild() { kill(); }

    // The work was done and the child is waiting.
    bool holding() const { return pid_ > 0; }

    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

}  // namespace zv::test
