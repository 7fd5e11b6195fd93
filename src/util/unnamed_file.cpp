/*
 * Opens files that have no name, or lose it at once, and can give an unnamed one a name later.
 * open_scratch_file() tries an unnamed file in the folder, then a named and unlinked one there,
 * then the same two steps in the system's temporary folder. Failures come back as error codes
 * taken from errno.
 */
#include "util/unnamed_file.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace zv::util {
namespace {

// Lets an empty path, such as the parent of a bare file name, mean the current folder.
std::filesystem::path folder_or_current(const std::filesystem::path& folder) {
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// How a kernel or file system without unnamed files refuses them (an old kernel reads the flag as
// "open the folder").
bool refuses_unnamed(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

Result<FileDescriptor, std::error_code> open_unlinked_file(const std::filesystem::path& folder) {
    // mkostemp() writes the chosen name over the X's, so the string must be writable, and unlink()
    // then uses that name.
    std::string name = (folder_or_current(folder) / ".zv-scratch-XXXXXX").string();
    FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0) return unexpected(last_system_error());
    ::unlink(name.c_str());
    return fd;
}

Result<FileDescriptor, std::error_code> open_scratch_in(const std::filesystem::path& folder) {
    auto unnamed = open_unnamed_file(folder, 0600);
    // Only missing support leads to the named file; other errors go back to the caller.
    if (unnamed || unnamed.error() != std::errc::operation_not_supported) return unnamed;
    return open_unlinked_file(folder);
}

}  // namespace

Result<FileDescriptor, std::error_code> open_unnamed_file(const std::filesystem::path& folder, mode_t mode) {
    // O_TMPFILE needs write access, and without O_EXCL the file may still be linked to a name
    // later.
    FileDescriptor fd(::open(folder_or_current(folder).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (fd.get() >= 0) return fd;
    if (refuses_unnamed(errno)) return unexpected(std::make_error_code(std::errc::operation_not_supported));
    return unexpected(last_system_error());
}

std::filesystem::path descriptor_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The path under /proc is a symbolic link, so AT_SYMLINK_FOLLOW is needed to link the file it
// leads to.
Result<void, std::error_code> name_unnamed_file(int fd, const std::filesystem::path& path) {
    // Through the descriptor's path: naming by the descriptor itself needs a privilege.
    if (::linkat(AT_FDCWD, descriptor_path(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return unexpected(last_system_error());
    }
    return {};
}

Result<FileDescriptor, std::error_code> open_scratch_file(const std::filesystem::path& folder) {
    auto fd = open_scratch_in(folder);
    if (fd) return fd;
    std::error_code error;
    const auto temp = std::filesystem::temp_directory_path(error);
    // With no temporary folder to try, the first folder's error is the one reported.
    if (error) return fd;
    return open_scratch_in(temp);
}

}  // namespace zv::util
