#pragma once
// An owned POSIX file descriptor, closed when it goes out of scope.

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace zv::util {

// The error of the system call that just failed.
inline std::error_code last_system_error() { return {errno, std::generic_category()}; }

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~FileDescriptor() { reset(); }

    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // Closes now so that a failing close (e.g. a deferred write error) is seen.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_ = -1;
};

}  // namespace zv::util
