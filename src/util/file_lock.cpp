#include "util/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace zv::util {

Result<FileLock, std::error_code> FileLock::acquire(const std::filesystem::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (fd.get() < 0) return unexpected(last_system_error());
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return unexpected(last_system_error());
    }
    return FileLock(std::move(fd));
}

}  // namespace zv::util
