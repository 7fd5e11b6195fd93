#include "util/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <utility>

#include "util/file_descriptor.hpp"
#include "util/hex.hpp"
#include "util/positioned_io.hpp"
#include "util/secure_random.hpp"

namespace zv::util {

namespace {

constexpr int kCreateAttempts = 16;

std::string random_suffix() {
    std::array<std::uint8_t, 6> bytes{};
    if (!fill_random(bytes)) bytes.fill(0);  // O_EXCL still keeps names unique
    std::string out;
    append_hex(out, bytes);
    return out;
}

// Creates a new temporary file in `dir`, never reusing an existing name.
Result<std::filesystem::path, std::error_code> create_temp(const std::filesystem::path& dir,
                                                           const std::filesystem::path& target, mode_t mode,
                                                           int& fd_out) {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::string name = ".";
        name.append(target.filename().string()).append(".").append(random_suffix()).append(".tmp");
        auto temp = dir / name;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            fd_out = fd;
            return temp;
        }
        if (errno != EEXIST) return unexpected(last_system_error());
    }
    return unexpected(std::make_error_code(std::errc::file_exists));
}

}  // namespace

void sync_folder(const std::filesystem::path& dir) {
    FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

Result<void, std::error_code> write_file_atomically(const std::filesystem::path& target,
                                                    std::span<const std::uint8_t> bytes, FileAccess access) {
    return write_file_atomically(target, bytes, access, target.parent_path());
}

namespace {

// Renames the written file at `temp` over `target` after flushing it; removes it on any failure.
Result<void, std::error_code> put_in_place(const std::filesystem::path& temp, FileDescriptor fd,
                                           const std::filesystem::path& target) {
    std::error_code error;
    if (::fsync(fd.get()) != 0) error = last_system_error();
    if (!fd.close() && !error) error = last_system_error();
    if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = last_system_error();
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return unexpected(error);
    }
    const std::filesystem::path target_dir = target.parent_path();
    sync_folder(target_dir.empty() ? std::filesystem::path(".") : target_dir);
    return {};
}

mode_t file_mode(FileAccess access) { return access == FileAccess::OwnerOnly ? 0600 : 0666; }

}  // namespace

Result<void, std::error_code> write_file_atomically(const std::filesystem::path& target,
                                                    std::span<const std::uint8_t> bytes, FileAccess access,
                                                    const std::filesystem::path& temp_dir) {
    const std::filesystem::path dir = temp_dir.empty() ? std::filesystem::path(".") : temp_dir;
    int raw_fd = -1;
    auto temp = create_temp(dir, target, file_mode(access), raw_fd);
    if (!temp) return unexpected(temp.error());
    FileDescriptor fd(raw_fd);
    if (auto written = write_all(fd.get(), bytes); !written) {
        const auto error = written.error();
        fd.reset();
        std::error_code ignored;
        std::filesystem::remove(*temp, ignored);
        return unexpected(error);
    }
    return put_in_place(*temp, std::move(fd), target);
}

Result<AtomicFile, std::error_code> AtomicFile::create(const std::filesystem::path& target, FileAccess access) {
    // A folder in the way would only refuse the rename at the end, after all the writing.
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored)) {
        return unexpected(std::make_error_code(std::errc::is_a_directory));
    }
    const std::filesystem::path parent = target.parent_path();
    int fd = -1;
    auto temp = create_temp(parent.empty() ? std::filesystem::path(".") : parent, target, file_mode(access), fd);
    if (!temp) return unexpected(temp.error());
    return AtomicFile(target, std::move(temp).value(), fd);
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::exchange(other.temp_, {})), fd_(std::exchange(other.fd_, -1)) {}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temp_, ignored);
    }
}

Result<void, std::error_code> AtomicFile::commit() {
    auto placed = put_in_place(temp_, FileDescriptor(std::exchange(fd_, -1)), target_);
    temp_.clear();  // renamed, or already removed
    return placed;
}

}  // namespace zv::util
