#include "util/temporary_folder.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <utility>

#include "util/temporaries.hpp"

namespace zv::util {
namespace {

constexpr int kCreateAttempts = 16;

// Opens the new folder `path`, holds it, and then marks it as this program's. A folder is taken for
// abandoned only with its mark, so never before it is held; where nothing can be held it stays
// unmarked.
Result<FileDescriptor, std::error_code> take_folder(const std::filesystem::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return unexpected(last_system_error());
    if (!hold_temporary(fd.get())) return fd;
    if (auto marked = mark_temporary_folder(fd.get()); !marked) return unexpected(marked.error());
    return fd;
}

}  // namespace

Result<TemporaryFolder, std::error_code> TemporaryFolder::create(const std::filesystem::path& parent,
                                                                 std::string_view name) {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        auto path = temporary_name(parent.empty() ? std::filesystem::path(".") : parent, name);
        if (::mkdir(path.c_str(), 0700) != 0) {
            if (errno == EEXIST) continue;
            return unexpected(last_system_error());
        }
        auto fd = take_folder(path);
        if (!fd) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
            return unexpected(fd.error());
        }
        return TemporaryFolder(std::move(path), std::move(*fd));
    }
    return unexpected(std::make_error_code(std::errc::file_exists));
}

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})), fd_(std::move(other.fd_)) {}

TemporaryFolder::~TemporaryFolder() {
    if (path_.empty()) return;
    // Removed while still held, so that no other process takes it for abandoned meanwhile.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Result<FileDescriptor, std::error_code> TemporaryFolder::create_file(std::string_view name, mode_t mode) const {
    FileDescriptor fd(::openat(fd_.get(), std::string(name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd.get() < 0) return unexpected(last_system_error());
    return fd;
}

Result<void, std::error_code> TemporaryFolder::move_out(std::string_view name,
                                                        const std::filesystem::path& target) const {
    if (::renameat(fd_.get(), std::string(name).c_str(), AT_FDCWD, target.c_str()) != 0) {
        return unexpected(last_system_error());
    }
    return {};
}

Result<void, std::error_code> TemporaryFolder::link_in(const std::filesystem::path& file, std::string_view name) const {
    if (::linkat(AT_FDCWD, file.c_str(), fd_.get(), std::string(name).c_str(), 0) != 0) {
        return unexpected(last_system_error());
    }
    return {};
}

}  // namespace zv::util
