#pragma once
// An advisory lock (flock) on a file, shared by every process that takes it on the same file: an
// exclusive holder waits until every other lets go, a shared one only for an exclusive holder. The
// lock ends with the object, and with the process if it dies first.

#include <filesystem>
#include <system_error>

#include "util/file_descriptor.hpp"
#include "util/result.hpp"

namespace zv::util {

class FileLock {
public:
    // Opens `path`, creating it readable by the owner only, and waits for the exclusive lock.
    static Result<FileLock, std::error_code> acquire(const std::filesystem::path& path);
    // The same without waiting: std::errc::resource_unavailable_try_again while another holds it.
    static Result<FileLock, std::error_code> try_acquire(const std::filesystem::path& path);
    // The same for a file that must exist already: std::errc::no_such_file_or_directory otherwise.
    static Result<FileLock, std::error_code> try_acquire_existing(const std::filesystem::path& path);
    // Opens `path` as acquire() does and waits for a shared lock.
    static Result<FileLock, std::error_code> acquire_shared(const std::filesystem::path& path);
    // Waits for the exclusive lock on the open file `fd`, which the lock then owns.
    static Result<FileLock, std::error_code> acquire(FileDescriptor fd);

    // Turns an exclusive lock into a shared one, waiting while another process holds it exclusively
    // (the change is not atomic: another may take it exclusively in between).
    Result<void, std::error_code> share();

private:
    explicit FileLock(FileDescriptor fd) : fd_(std::move(fd)) {}
    static Result<FileLock, std::error_code> lock(const std::filesystem::path& path, int open_flags, int operation);
    FileDescriptor fd_;  // closing it releases the lock
};

}  // namespace zv::util
