#include "util/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "util/file_descriptor.hpp"

namespace zv::util {

namespace {

class ReadFileCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "read_file"; }
    std::string message(int) const override { return "not a regular file"; }
};

std::error_code kind_error(mode_t mode) {
    if (S_ISDIR(mode)) return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(mode)) return not_a_regular_file();
    return {};
}

template <typename Bytes>
Result<Bytes, std::error_code> read_whole(const std::filesystem::path& path, std::uint64_t max_bytes) {
    // Non-blocking, so that opening a FIFO without a writer returns at once; it is refused below.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return unexpected(last_system_error());
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return unexpected(last_system_error());
    if (auto kind = kind_error(info.st_mode)) return unexpected(kind);
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    if (size > max_bytes) return unexpected(std::make_error_code(std::errc::file_too_large));

    Bytes bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    std::error_code failure;
    std::array<std::uint8_t, 65536> chunk;
    // The size may change while reading (or be 0 for generated files): the bound holds for the bytes read.
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failure = last_system_error();
        if (n <= 0) break;
        if (static_cast<std::uint64_t>(n) > max_bytes - bytes.size()) {
            failure = std::make_error_code(std::errc::file_too_large);
            break;
        }
        bytes.append(std::span(chunk.data(), static_cast<std::size_t>(n)));
    }
    wipe_bytes(chunk.data(), chunk.size());
    if (failure) return unexpected(failure);
    return bytes;
}

// std::vector with the append() that WipingBuffer has.
struct ByteVector : std::vector<std::uint8_t> {
    void append(std::span<const std::uint8_t> more) { insert(end(), more.begin(), more.end()); }
};

}  // namespace

std::error_code not_a_regular_file() {
    static const ReadFileCategory category;
    return {1, category};
}

Result<std::vector<std::uint8_t>, std::error_code> read_file(const std::filesystem::path& path,
                                                             std::uint64_t max_bytes) {
    auto bytes = read_whole<ByteVector>(path, max_bytes);
    if (!bytes) return unexpected(bytes.error());
    return std::vector<std::uint8_t>(std::move(*bytes));
}

Result<WipingBuffer, std::error_code> read_secret_file(const std::filesystem::path& path) {
    return read_whole<WipingBuffer>(path, kNoSizeLimit);
}

}  // namespace zv::util
