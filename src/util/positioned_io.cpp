/*
 * Loops around the system calls until the whole span is transferred, shrinking or advancing it by
 * the count each call reports. An interrupted call moved nothing and is simply repeated.
 */
#include "util/positioned_io.hpp"

#include <unistd.h>

#include <cerrno>

#include "util/file_descriptor.hpp"

namespace zv::util {

Result<void, std::error_code> write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return unexpected(last_system_error());
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return {};
}

Result<void, std::error_code> write_all_at(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return unexpected(last_system_error());
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        // Offset and span advance together: if 60 of 100 bytes go to offset 4096, the next call
        // writes the remaining 40 at 4156.
        offset += static_cast<std::uint64_t>(n);
    }
    return {};
}

Result<std::size_t, std::error_code> read_all_at(int fd, std::span<std::uint8_t> out, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return unexpected(last_system_error());
        // End of file is not an error here; the caller learns of it by comparing the returned
        // count with the size of `out`.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace zv::util
