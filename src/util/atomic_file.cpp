#include "util/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "util/crash_point.hpp"
#include "util/positioned_io.hpp"
#include "util/unnamed_file.hpp"

namespace zv::util {

namespace {

std::filesystem::path folder_or_current(const std::filesystem::path& folder) {
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// The name of the file in the folder of temporaries of a file being made; never that of a data file.
constexpr std::string_view kFolderFileName = "contents";

mode_t file_mode(FileAccess access) { return access == FileAccess::OwnerOnly ? 0600 : 0666; }

}  // namespace

std::filesystem::path replaced_file(const std::filesystem::path& target) {
    std::error_code ignored;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, ignored))) return target;
    auto linked = std::filesystem::canonical(target, ignored);
    return linked.empty() ? target : linked;
}

void sync_folder(const std::filesystem::path& dir) {
    FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

Result<void, std::error_code> write_file_atomically(const std::filesystem::path& target,
                                                    std::span<const std::uint8_t> bytes, FileAccess access) {
    return write_file_atomically(target, bytes, access, target.parent_path());
}

Result<void, std::error_code> write_file_atomically(const std::filesystem::path& target,
                                                    std::span<const std::uint8_t> bytes, FileAccess access,
                                                    const std::filesystem::path& temp_dir) {
    auto file = AtomicFile::create(target, access, temp_dir);
    if (!file) return unexpected(file.error());
    if (auto written = write_all(file->fd(), bytes); !written) return written;
    return file->commit();
}

Result<AtomicFile, std::error_code> AtomicFile::create(const std::filesystem::path& target, FileAccess access,
                                                       const std::filesystem::path& temp_dir) {
    std::error_code ignored;
    const auto status = std::filesystem::status(target, ignored);
    // A folder in the way would only refuse the name at the end, after all the writing.
    if (std::filesystem::is_directory(status)) return unexpected(std::make_error_code(std::errc::is_a_directory));
    // A device or a pipe holds no earlier contents to keep: it is written as it is.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
        if (fd.get() < 0) return unexpected(last_system_error());
        return AtomicFile(target, {}, {}, std::move(fd), true);
    }
    auto final_target = replaced_file(target);
    auto dir = folder_or_current(temp_dir.empty() ? final_target.parent_path() : temp_dir);
    auto unnamed = open_unnamed_file(dir, file_mode(access));
    if (unnamed) return AtomicFile(std::move(final_target), std::move(dir), {}, std::move(*unnamed), false);
    if (unnamed.error() != std::errc::operation_not_supported) return unexpected(unnamed.error());
    // The file is named in a folder of temporaries of its own, held before anything is in it.
    auto folder = TemporaryFolder::create(dir, final_target.filename().string());
    if (!folder) return unexpected(folder.error());
    auto fd = folder->create_file(kFolderFileName, file_mode(access));
    if (!fd) return unexpected(fd.error());
    auto temp = folder->path() / kFolderFileName;
    return AtomicFile(std::move(final_target), std::move(dir), std::move(temp), std::move(*fd), false,
                      std::move(*folder));
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)), temp_dir_(std::move(other.temp_dir_)), temp_(std::exchange(other.temp_, {})),
      fd_(std::move(other.fd_)), in_place_(other.in_place_), folder_(std::exchange(other.folder_, std::nullopt)) {}

AtomicFile::~AtomicFile() {
    fd_.reset();
    if (!temp_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temp_, ignored);
    }
}

std::filesystem::path AtomicFile::writable_path() const { return temp_.empty() ? descriptor_path(fd()) : temp_; }

// An unnamed file takes the target's name directly when it is free; otherwise a temporary name
// first, which is then renamed over the target, as a named temporary file is. That name lies in a
// folder of temporaries of its own, so that a process that dies in between leaves only what the
// next one knows for this program's and removes, never a loose file.
Result<void, std::error_code> AtomicFile::name_in_place() {
    if (temp_.empty()) {
        auto linked = name_unnamed_file(fd(), target_);
        if (linked || linked.error() != std::errc::file_exists) return linked;
        auto folder = TemporaryFolder::create(temp_dir_, target_.filename().string());
        if (!folder) return unexpected(folder.error());
        auto temp = folder->path() / kFolderFileName;
        if (auto named = name_unnamed_file(fd(), temp); !named) return named;
        folder_.emplace(std::move(*folder));
        temp_ = std::move(temp);
        crash_point("file-temporarily-named");
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return unexpected(last_system_error());
    temp_.clear();
    return {};
}

Result<void, std::error_code> AtomicFile::commit(Flush flush) {
    if (in_place_) {
        if (!fd_.close()) return unexpected(last_system_error());
        return {};
    }
    std::error_code error;
    if (flush == Flush::ToDisk && ::fsync(fd()) != 0) error = last_system_error();
    // A file in a folder of temporaries is closed first, so that a deferred write error stops it
    // before it is named (the folder stays held meanwhile); an unnamed one can only be named through
    // its open descriptor.
    if (!error && folder_ && !fd_.close()) error = last_system_error();
    if (!error) {
        if (auto named = name_in_place(); !named) error = named.error();
    }
    if (fd_.get() >= 0 && !fd_.close() && !error) error = last_system_error();
    if (error) {
        fd_.reset();  // the destructor removes a temporary name
        return unexpected(error);
    }
    folder_.reset();
    if (flush == Flush::ToDisk) sync_folder(folder_or_current(target_.parent_path()));
    return {};
}

}  // namespace zv::util
