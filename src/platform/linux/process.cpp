/*
 * Finds programs and runs them in two ways: with their output collected, or left to themselves.
 * Both ways first resolve the name to an executable path and build argv from it. The collecting
 * way spawns with both output streams on pipes, reads these to their ends and only then reaps the
 * child. The detached way forks twice and learns over a pipe whether exec worked. System failures
 * come back as a ProcessError with the text of the errno value.
 */
#include "platform/linux/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "util/file_descriptor.hpp"

extern char** environ;

namespace zv::platform {

namespace {

// Takes the error number as an argument because posix_spawn returns its own instead of setting
// errno, and the grandchild's arrives through a pipe.
ProcessError os_error(ProcessErrorCode code, int err) { return {code, std::strerror(err)}; }

struct Pipe {
    util::FileDescriptor read, write;
};

Result<Pipe, ProcessError> make_pipe() {
    int fds[2];
    // Close-on-exec is set as the pipe is made, so a program started meanwhile by another thread
    // cannot inherit a write end and hold off the end of file.
    if (::pipe2(fds, O_CLOEXEC) != 0) return unexpected(os_error(ProcessErrorCode::StartFailed, errno));
    Pipe p;
    p.read = util::FileDescriptor(fds[0]);
    p.write = util::FileDescriptor(fds[1]);
    return p;
}

// argv for exec: the program path, then the arguments; the strings stay owned by the caller.
std::vector<char*> make_argv(const std::string& path, std::span<const std::string> arguments) {
    // Two entries more than the arguments: the path in front and the null pointer that ends the
    // list for exec.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

Result<std::string, ProcessError> resolve(std::string_view program) {
    const char* search_path = std::getenv("PATH");
    // The fallback serves only an unset PATH. One that is set but empty offers no folder, so a
    // bare name is then not found.
    auto found = find_program(program, search_path ? search_path : "/usr/local/bin:/usr/bin:/bin");
    if (!found) return unexpected(os_error(ProcessErrorCode::NotFound, ENOENT));
    return found->string();
}

bool is_executable_file(const std::filesystem::path& path) {
    struct stat st {};
    // The regular-file test keeps folders out, since their search permission would also pass the
    // X_OK check.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Reads both pipes to their ends at once, so that neither can fill up and stall the child.
Result<void, ProcessError> drain(util::FileDescriptor& out, util::FileDescriptor& err, std::string& out_text,
                                 std::string& err_text) {
    std::array<pollfd, 2> fds{{{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}}};
    std::string* sinks[2] = {&out_text, &err_text};
    std::array<char, 65536> chunk;
    // Counts the pipes that have not ended; the loop runs until both have.
    int open = 2;
    while (open > 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return unexpected(os_error(ProcessErrorCode::WaitFailed, errno));
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // poll ignores entries with a negative descriptor, which is how a finished pipe drops
            // out while the other is still read. A hang-up sets revents too, though only POLLIN
            // was asked for, so the end is noticed.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, chunk.data(), chunk.size());
            if (n > 0) {
                sinks[i]->append(chunk.data(), static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;  // ended (or unreadable): stop watching it
                --open;
            }
        }
    }
    return {};
}

Result<int, ProcessError> wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return unexpected(os_error(ProcessErrorCode::WaitFailed, errno));
    }
    // A child killed by a signal is reported as a shell does it: signal 9 gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::optional<std::filesystem::path> find_program(std::string_view program, std::string_view search_path) {
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string_view::npos) {
        return is_executable_file(program) ? std::optional<std::filesystem::path>(program) : std::nullopt;
    }
    // With "/a::/b" (size 6) the colons at 2 and 3 give "/a", an empty entry and "/b". Then start
    // becomes 7 and the loop ends. An empty search path makes one pass with an empty entry and
    // finds nothing.
    for (std::size_t start = 0; start <= search_path.size();) {
        const std::size_t colon = std::min(search_path.find(':', start), search_path.size());
        const std::string_view dir = search_path.substr(start, colon - start);
        if (!dir.empty()) {
            std::filesystem::path candidate = std::filesystem::path(dir) / program;
            if (is_executable_file(candidate)) return candidate;
        }
        start = colon + 1;
    }
    return std::nullopt;
}

// A program that runs and exits with a nonzero code is still a result, not an error; errors mean
// it could not be found, started, read or waited for.
Result<ProcessOutput, ProcessError> LinuxProcessRunner::run(std::string_view program,
                                                            std::span<const std::string> arguments) {
    const auto path = resolve(program);
    if (!path) return unexpected(path.error());
    auto out = make_pipe();
    if (!out) return unexpected(out.error());
    auto err = make_pipe();
    if (!err) return unexpected(err.error());

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The copies made by dup2 do not carry close-on-exec, so the program keeps descriptors 1 and 2
    // while the original pipe ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, out->write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err->write.get(), STDERR_FILENO);
    const auto argv = make_argv(*path, arguments);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, path->c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return unexpected(os_error(ProcessErrorCode::StartFailed, spawned));

    // While this process held its own write ends, the reads in drain would never meet the end of
    // file.
    out->write.reset();
    err->write.reset();
    ProcessOutput result;
    // Read before waiting: a child blocked on a full pipe would never exit.
    const auto drained = drain(out->read, err->read, result.standard_output, result.standard_error);
    const auto status = wait_for(pid);  // always reap, even when reading failed
    if (!drained) return unexpected(drained.error());
    if (!status) return unexpected(status.error());
    result.exit_code = *status;
    return result;
}

Result<void, ProcessError> LinuxProcessRunner::start_detached(std::string_view program,
                                                              std::span<const std::string> arguments) {
    const auto path = resolve(program);
    if (!path) return unexpected(path.error());
    // The grandchild reports a failed exec through this pipe; a successful exec closes it empty.
    auto report = make_pipe();
    if (!report) return unexpected(report.error());
    util::FileDescriptor null_fd(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (null_fd.get() < 0) return unexpected(os_error(ProcessErrorCode::StartFailed, errno));
    // Built before the fork because it allocates memory, which the child must not do.
    const auto argv = make_argv(*path, arguments);

    // Fork twice so that the program is adopted by init and never left as our zombie. Between
    // fork and exec only async-signal-safe calls are made.
    const pid_t child = ::fork();
    if (child < 0) return unexpected(os_error(ProcessErrorCode::StartFailed, errno));
    if (child == 0) {
        ::setsid();
        // The grandchild belongs to the new session without leading it, so opening a terminal does
        // not make that its controlling one.
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::dup2(null_fd.get(), STDIN_FILENO);
            ::dup2(null_fd.get(), STDOUT_FILENO);
            ::dup2(null_fd.get(), STDERR_FILENO);
            ::execv(argv[0], argv.data());
            // Saved at once, before another call can change errno.
            const int e = errno;
            [[maybe_unused]] const auto written = ::write(report->write.get(), &e, sizeof e);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    // Without this the read below would wait forever after a successful exec.
    report->write.reset();
    const auto status = wait_for(child);
    if (!status) return unexpected(status.error());
    // The exit code tells only that the second fork failed, not why, so the text of EAGAIN stands
    // for it.
    if (*status != 0) return unexpected(ProcessError{ProcessErrorCode::StartFailed, std::strerror(EAGAIN)});
    int exec_errno = 0;
    ssize_t n;
    // Blocks until the grandchild has either run exec, which closes its write end, or sent its
    // errno.
    while ((n = ::read(report->read.get(), &exec_errno, sizeof exec_errno)) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof exec_errno)) {
        return unexpected(os_error(ProcessErrorCode::StartFailed, exec_errno));
    }
    return {};
}

}  // namespace zv::platform
