/*
 * Takes flock locks on files, by path or on an open descriptor. The path variants differ only in
 * the flags they hand to one helper, and the resulting object owns the descriptor that carries the
 * lock.
 */
#include "util/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace zv::util {
namespace {

constexpr int kCreate = O_CREAT;

// A signal can interrupt the wait, which is then resumed; other errors, such as a lock held
// elsewhere under LOCK_NB, end it with errno set.
bool take(int fd, int operation) {
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

Result<FileLock, std::error_code> FileLock::lock(const std::filesystem::path& path, int open_flags, int operation) {
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | open_flags, 0600));
    // The error is read before `fd` closes on return, which could change errno.
    if (fd.get() < 0 || !take(fd.get(), operation)) return unexpected(last_system_error());
    return FileLock(std::move(fd));
}

Result<FileLock, std::error_code> FileLock::acquire(const std::filesystem::path& path) {
    return lock(path, kCreate, LOCK_EX);
}

Result<FileLock, std::error_code> FileLock::acquire(FileDescriptor fd) {
    if (!take(fd.get(), LOCK_EX)) return unexpected(last_system_error());
    return FileLock(std::move(fd));
}

Result<FileLock, std::error_code> FileLock::try_acquire(const std::filesystem::path& path) {
    return lock(path, kCreate, LOCK_EX | LOCK_NB);
}

Result<FileLock, std::error_code> FileLock::try_acquire_existing(const std::filesystem::path& path) {
    return lock(path, 0, LOCK_EX | LOCK_NB);
}

Result<FileLock, std::error_code> FileLock::acquire_shared(const std::filesystem::path& path) {
    return lock(path, kCreate, LOCK_SH);
}

Result<void, std::error_code> FileLock::share() {
    // Locking the same descriptor again converts its lock instead of adding a second.
    if (!take(fd_.get(), LOCK_SH)) return unexpected(last_system_error());
    return {};
}

}  // namespace zv::util
