#include "util/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "util/file_descriptor.hpp"

namespace zv::util {

namespace {

template <typename Bytes>
Result<Bytes, std::error_code> read_whole(const std::filesystem::path& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return unexpected(last_system_error());
    Bytes bytes;
    std::error_code failure;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        failure = last_system_error();
    } else if (S_ISDIR(info.st_mode)) {
        failure = std::make_error_code(std::errc::is_a_directory);
    } else {
        if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
        std::array<std::uint8_t, 65536> chunk;
        for (;;) {
            const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) failure = last_system_error();
            if (n <= 0) break;
            bytes.append(std::span(chunk.data(), static_cast<std::size_t>(n)));
        }
        wipe_bytes(chunk.data(), chunk.size());
    }
    if (failure) return unexpected(failure);
    return bytes;
}

// std::vector with the append() that WipingBuffer has.
struct ByteVector : std::vector<std::uint8_t> {
    void append(std::span<const std::uint8_t> more) { insert(end(), more.begin(), more.end()); }
};

}  // namespace

Result<std::vector<std::uint8_t>, std::error_code> read_file(const std::filesystem::path& path) {
    auto bytes = read_whole<ByteVector>(path);
    if (!bytes) return unexpected(bytes.error());
    return std::vector<std::uint8_t>(std::move(*bytes));
}

Result<WipingBuffer, std::error_code> read_secret_file(const std::filesystem::path& path) {
    return read_whole<WipingBuffer>(path);
}

}  // namespace zv::util
