#include "exporter/pdf_spool.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "exporter/output_files.hpp"

namespace zv::exporter {

Result<PdfPictureSpool, ExportError> PdfPictureSpool::open_beside(const std::filesystem::path& output_path) {
    auto folder = output_path.parent_path();
    if (folder.empty()) folder = ".";
    std::string name = (folder / ".zv-pdf-pictures-XXXXXX").string();
    util::FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0) return unexpected(system_failure());
    // Unlinked at once: the file lives as long as the descriptor and is never left behind.
    ::unlink(name.c_str());
    return PdfPictureSpool(std::move(fd));
}

Result<PdfSpooledPicture, ExportError> PdfPictureSpool::add(std::span<const std::uint8_t> bytes) {
    const PdfSpooledPicture picture{end_, bytes.size()};
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_.get(), bytes.data(), bytes.size(), static_cast<off_t>(end_));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return unexpected(system_failure());
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        end_ += static_cast<std::uint64_t>(n);
    }
    return picture;
}

Result<void, ExportError> PdfPictureSpool::read(const PdfSpooledPicture& picture,
                                                std::vector<std::uint8_t>& buffer) const {
    buffer.resize(picture.size);
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::pread(fd_.get(), buffer.data() + done, buffer.size() - done,
                                  static_cast<off_t>(picture.offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return unexpected(system_failure());
        if (n == 0) return unexpected(ExportError::output_failed(std::error_code(EIO, std::generic_category()).message()));
        done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace zv::exporter
