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

// How much of a file read in pieces each piece holds.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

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

// A regular file opened for reading, and its size when opened.
struct OpenFile {
    FileDescriptor fd;
    std::uint64_t size = 0;
};

Result<OpenFile, std::error_code> open_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    // Non-blocking, so that opening a FIFO without a writer returns at once; it is refused below.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return unexpected(last_system_error());
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return unexpected(last_system_error());
    if (auto kind = kind_error(info.st_mode)) return unexpected(kind);
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    if (size > max_bytes) return unexpected(std::make_error_code(std::errc::file_too_large));
    return OpenFile{std::move(fd), size};
}

// Reads the file through `chunk`, handing each piece to `take` until the end or until `take` returns
// false. The size may change while reading (or be 0 for generated files): the bound holds for the
// bytes read.
template <typename Take>
Result<void, std::error_code> read_pieces(const OpenFile& file, std::uint64_t max_bytes, std::span<std::uint8_t> chunk,
                                          Take&& take) {
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(file.fd.get(), chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return unexpected(last_system_error());
        if (n == 0) return {};
        const auto count = static_cast<std::size_t>(n);
        if (count > max_bytes - total) return unexpected(std::make_error_code(std::errc::file_too_large));
        total += count;
        if (!take(chunk.first(count))) return {};
    }
}

template <typename Bytes>
Result<Bytes, std::error_code> read_whole(const std::filesystem::path& path, std::uint64_t max_bytes) {
    auto file = open_regular_file(path, max_bytes);
    if (!file) return unexpected(file.error());
    Bytes bytes;
    bytes.reserve(static_cast<std::size_t>(file->size));
    std::array<std::uint8_t, 65536> chunk;
    const auto read = read_pieces(*file, max_bytes, chunk, [&](std::span<const std::uint8_t> piece) {
        bytes.append(piece);
        return true;
    });
    wipe_bytes(chunk.data(), chunk.size());
    if (!read) return unexpected(read.error());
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

Result<void, std::error_code> read_file_in_pieces(const std::filesystem::path& path, std::uint64_t max_bytes,
                                                  const std::function<bool(std::span<const std::uint8_t>)>& take) {
    auto file = open_regular_file(path, max_bytes);
    if (!file) return unexpected(file.error());
    std::vector<std::uint8_t> chunk(kPieceBytes);
    return read_pieces(*file, max_bytes, chunk, take);
}

Result<WipingBuffer, std::error_code> read_secret_file(const std::filesystem::path& path) {
    return read_whole<WipingBuffer>(path, kNoSizeLimit);
}

}  // namespace zv::util
