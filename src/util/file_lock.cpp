#include "util/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace zv::util {

Result<FileLock, std::error_code> FileLock::lock(const std::filesystem::path& path, int operation) {
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (fd.get() < 0) return unexpected(last_system_error());
    while (::flock(fd.get(), operation) != 0) {
        if (errno != EINTR) return unexpected(last_system_error());
    }
    return FileLock(std::move(fd));
}

Result<FileLock, std::error_code> FileLock::acquire(const std::filesystem::path& path) { return lock(path, LOCK_EX); }

Result<FileLock, std::error_code> FileLock::try_acquire(const std::filesystem::path& path) {
    return lock(path, LOCK_EX | LOCK_NB);
}

}  // namespace zv::util
