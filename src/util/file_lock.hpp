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
    // The same without waiting: std::errc::resource_unavailable_try_again while another holds it.
    static Result<FileLock, std::error_code> try_acquire(const std::filesystem::path& path);

private:
    explicit FileLock(FileDescriptor fd) : fd_(std::move(fd)) {}
    static Result<FileLock, std::error_code> lock(const std::filesystem::path& path, int operation);
    FileDescriptor fd_;  // closing it releases the lock
};

}  // namespace zv::util
