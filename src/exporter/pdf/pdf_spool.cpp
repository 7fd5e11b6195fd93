/*
 * Holds pictures in a temporary file that has no name once opened. add appends the bytes and
 * returns where they lie; copy_to later uses that record to send them to another descriptor,
 * inside the kernel if possible and through a buffer otherwise.
 */
#include "exporter/pdf/pdf_spool.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "exporter/output_files.hpp"
#include "util/positioned_io.hpp"

namespace zv::exporter {
namespace {

constexpr std::size_t kCopyBufferSize = std::size_t{1} << 20;

// The spool is shorter than a picture it recorded.
ExportError ended_early() {
    return ExportError::output_failed(std::error_code(EIO, std::generic_category()).message());
}

}  // namespace

Result<PdfPictureSpool, ExportError> PdfPictureSpool::open_beside(const std::filesystem::path& output_path) {
    auto folder = output_path.parent_path();
    if (folder.empty()) folder = ".";
    std::string name = (folder / ".zv-pdf-pictures-XXXXXX").string();
    // mkostemp replaces the X's in `name` itself, so the string must be writable and afterwards
    // holds the name to unlink.
    util::FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0) return unexpected(system_failure());
    // Unlinked at once: the file lives as long as the descriptor and is never left behind.
    ::unlink(name.c_str());
    return PdfPictureSpool(std::move(fd));
}

Result<PdfSpooledPicture, ExportError> PdfPictureSpool::add(std::span<const std::uint8_t> bytes) {
    const PdfSpooledPicture picture{end_, bytes.size()};
    if (auto written = util::write_all_at(fd_.get(), bytes, end_); !written) {
        return unexpected(ExportError::output_failed(written.error().message()));
    }
    // Advanced only after a successful write, so the next add overwrites what a failed one left.
    end_ += bytes.size();
    return picture;
}

Result<void, ExportError> PdfPictureSpool::copy_to(const PdfSpooledPicture& picture, int out) const {
    auto from = static_cast<off_t>(picture.offset);
    std::uint64_t left = picture.size;
    while (left > 0) {
        // The kernel advances `from` by what it copied, while the null pointer makes it use and
        // move the position of `out`.
        const ssize_t n = ::copy_file_range(fd_.get(), &from, out, nullptr, left, 0);
        if (n < 0 && errno == EINTR) continue;
        // These errors mean this way of copying is not available here. `from` and `left` keep what
        // was already done, so the loop below carries on from that point.
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) break;
        if (n < 0) return unexpected(system_failure());
        if (n == 0) return unexpected(ended_early());
        left -= static_cast<std::uint64_t>(n);
    }
    // Where the kernel cannot copy between these files, through a buffer.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(left, kCopyBufferSize)));
    // With 2.5 MiB left the pieces are 1, 1 and 0.5 MiB; after a complete kernel copy nothing is
    // left and the loop does not run.
    while (left > 0) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        const auto piece = std::span(buffer).first(want);
        auto read = util::read_all_at(fd_.get(), piece, static_cast<std::uint64_t>(from));
        if (!read) return unexpected(ExportError::output_failed(read.error().message()));
        if (*read < piece.size()) return unexpected(ended_early());
        if (auto written = write_output(out, piece); !written) return written;
        from += static_cast<off_t>(piece.size());
        left -= piece.size();
    }
    return {};
}

}  // namespace zv::exporter
