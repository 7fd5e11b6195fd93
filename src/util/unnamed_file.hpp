#pragma once
// Files without a name in any folder: they vanish with their last descriptor, also when the process
// dies, unless they are given a name. Where the file system has none, a file that is named and
// unlinked at once stands in for scratch files.

#include <sys/types.h>

#include <filesystem>
#include <system_error>

#include "util/file_descriptor.hpp"
#include "util/result.hpp"

namespace zv::util {

// An unnamed file on the disk of `folder`, open for reading and writing, that takes `mode` (as
// narrowed by the umask) if it is ever named. std::errc::operation_not_supported where the file
// system has no unnamed files; other errors as for creating a file in the folder.
Result<FileDescriptor, std::error_code> open_unnamed_file(const std::filesystem::path& folder, mode_t mode);

// Gives the unnamed file of `fd` the name `path`, on the same disk: std::errc::file_exists when
// the name is taken.
Result<void, std::error_code> name_unnamed_file(int fd, const std::filesystem::path& path);

// A path by which this process opens the file of `fd` again while the descriptor is open, for code
// that takes a file's name rather than its descriptor.
std::filesystem::path descriptor_path(int fd);

// A file for the program's own use while one task runs, gone when its descriptor is closed: unnamed
// in `folder` where the file system allows, else named and unlinked at once there; where the folder
// takes no new file, the same in the system's temporary folder.
Result<FileDescriptor, std::error_code> open_scratch_file(const std::filesystem::path& folder);

}  // namespace zv::util
