#include "util/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "util/file_descriptor.hpp"
#include "util/hex.hpp"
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

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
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

Result<void, std::error_code> write_file_atomically(const std::filesystem::path& target,
                                                    std::span<const std::uint8_t> bytes, FileAccess access,
                                                    const std::filesystem::path& temp_dir) {
    const std::filesystem::path dir = temp_dir.empty() ? std::filesystem::path(".") : temp_dir;
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    int raw_fd = -1;
    auto temp = create_temp(dir, target, mode, raw_fd);
    if (!temp) return unexpected(temp.error());
    FileDescriptor fd(raw_fd);

    std::error_code error;
    if (!write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0) error = last_system_error();
    if (!fd.close() && !error) error = last_system_error();
    if (!error && ::rename(temp->c_str(), target.c_str()) != 0) error = last_system_error();
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(*temp, ignored);
        return unexpected(error);
    }
    const std::filesystem::path target_dir = target.parent_path();
    sync_folder(target_dir.empty() ? std::filesystem::path(".") : target_dir);
    return {};
}

}  // namespace zv::util
