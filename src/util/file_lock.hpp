#pragma once
// An exclusive advisory lock (flock) on a file, shared by every process that takes it on the same
// file: a second holder waits until the first lets go. The lock ends with the object, and with the
// process if it dies first.

#include <filesystem>
#include <system_error>

#include "util/file_descriptor.hpp"
#include "util/result.hpp"

namespace zv::util {

class FileLock {
public:
    // Opens `path`, creating it readable by the owner only, and waits for the lock.
    static Result<FileLock, std::error_code> acquire(const std::filesystem::path& path);

private:
    explicit FileLock(FileDescriptor fd) : fd_(std::move(fd)) {}
    FileDescriptor fd_;  // closing it releases the lock
};

}  // namespace zv::util
