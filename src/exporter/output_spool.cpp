/*
 * Collects pieces of bytes in one scratch file and later copies each to an output descriptor.
 * add() appends at end_ and hands back the offset and size that copy_to() needs, so pieces can be
 * copied in another order than they were added. Both name their offsets in the scratch file
 * explicitly, while the output is written at its own current position.
 */
#include "exporter/output_spool.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "exporter/output_files.hpp"
#include "util/positioned_io.hpp"
#include "util/unnamed_file.hpp"

namespace zv::exporter {
namespace {

constexpr std::size_t kCopyBufferSize = std::size_t{1} << 20;

// The spool is shorter than a piece it recorded.
ExportError ended_early() {
    // No system call has failed at this point, so errno says nothing useful and EIO supplies the
    // text.
    return ExportError::output_failed(std::error_code(EIO, std::generic_category()).message());
}

}  // namespace

Result<OutputSpool, ExportError> OutputSpool::create(const std::filesystem::path& folder) {
    auto fd = util::open_scratch_file(folder);
    if (!fd) return unexpected(ExportError::output_failed(fd.error().message()));
    return OutputSpool(std::move(*fd));
}

Result<SpooledBytes, ExportError> OutputSpool::add(std::span<const std::uint8_t> bytes) {
    const SpooledBytes piece{end_, bytes.size()};
    if (auto written = util::write_all_at(fd_.get(), bytes, end_); !written) {
        return unexpected(ExportError::output_failed(written.error().message()));
    }
    // Moves only after a complete write, so a failed add leaves the next piece to start at the
    // same offset.
    end_ += bytes.size();
    return piece;
}

Result<void, ExportError> OutputSpool::copy_to(const SpooledBytes& piece, int out) const {
    auto from = static_cast<off_t>(piece.offset);
    std::uint64_t left = piece.size;
    while (left > 0) {
        // The kernel advances `from` itself and, given no output offset, moves the position of
        // `out`. A break after 1 MiB of a 3 MiB piece therefore leaves the loop below exactly the
        // last 2 MiB.
        const ssize_t n = ::copy_file_range(fd_.get(), &from, out, nullptr, left, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) break;
        if (n < 0) return unexpected(system_failure());
        // Zero means the end of the file; without this return the loop would spin forever.
        if (n == 0) return unexpected(ended_early());
        left -= static_cast<std::uint64_t>(n);
    }
    // Where the kernel cannot copy between these files, through a buffer.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(left, kCopyBufferSize)));
    // After a full kernel copy `left` is 0, so the buffer is empty and this loop is skipped.
    while (left > 0) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        const auto chunk = std::span(buffer).first(want);
        auto read = util::read_all_at(fd_.get(), chunk, static_cast<std::uint64_t>(from));
        if (!read) return unexpected(ExportError::output_failed(read.error().message()));
        if (*read < chunk.size()) return unexpected(ended_early());
        if (auto written = write_output(out, chunk); !written) return written;
        from += static_cast<off_t>(chunk.size());
        left -= chunk.size();
    }
    return {};
}

}  // namespace zv::exporter
