/*
 * Keeps pictures in a temporary file that loses its name as soon as it is open. add appends a
 * picture and returns its offset and size, and read uses that record to load it back into the
 * caller's buffer.
 */
#include "exporter/pdf_spool.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "exporter/output_files.hpp"
#include "util/positioned_io.hpp"

namespace zv::exporter {

Result<PdfPictureSpool, ExportError> PdfPictureSpool::open_beside(const std::filesystem::path& output_path) {
    auto folder = output_path.parent_path();
    if (folder.empty()) folder = ".";
    std::string name = (folder / ".zv-pdf-pictures-XXXXXX").string();
    // The call writes the chosen name into `name`, which the unlink below then uses.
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
    // Moves on only after a successful write, so a failed add leaves no gap.
    end_ += bytes.size();
    return picture;
}

Result<void, ExportError> PdfPictureSpool::read(const PdfSpooledPicture& picture,
                                                std::vector<std::uint8_t>& buffer) const {
    // Sized to exactly this picture, replacing earlier contents; a buffer passed again can reuse
    // its memory.
    buffer.resize(picture.size);
    auto read = util::read_all_at(fd_.get(), buffer, picture.offset);
    if (!read) return unexpected(ExportError::output_failed(read.error().message()));
    // Fewer bytes than recorded means the spool ended early, reported as an input/output error.
    if (*read < buffer.size()) {
        return unexpected(ExportError::output_failed(std::error_code(EIO, std::generic_category()).message()));
    }
    return {};
}

}  // namespace zv::exporter
