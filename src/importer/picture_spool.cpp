/*
 * Lays pictures end to end in one scratch file, where start_ and end_ bracket the picture still
 * being written.
 */
#include "importer/picture_spool.hpp"

#include <unistd.h>

#include "importer/import_texts.hpp"
#include "util/os_error_text.hpp"
#include "util/positioned_io.hpp"
#include "util/unnamed_file.hpp"

namespace zv::importer {

Result<void, std::string> PictureSpool::write(std::span<const std::uint8_t> bytes) {
    if (fd_.get() < 0) {
        auto fd = util::open_scratch_file(folder_);
        if (!fd) return unexpected(util::os_error_text(fd.error()));
        fd_ = std::move(*fd);
    }
    if (auto written = util::write_all_at(fd_.get(), bytes, end_); !written) {
        return unexpected(util::os_error_text(written.error()));
    }
    // Advances only after a successful write, so bytes left by a failed one lie past end_ and the
    // next write covers them.
    end_ += bytes.size();
    return {};
}

// With start_ at 100 and end_ at 250 this gives offset 100 and size 150, and the next picture
// begins at 250.
SpooledPicture PictureSpool::end_picture() {
    const SpooledPicture picture{start_, end_ - start_};
    start_ = end_;
    return picture;
}

// `last` must be the newest ended picture, because everything from its offset onward is discarded.
void PictureSpool::drop_last(const SpooledPicture& last) {
    start_ = last.offset;
    shrink_to(start_);
}

void PictureSpool::shrink_to(std::uint64_t size) {
    end_ = size;
    // A file that keeps its room only costs that room until the next picture writes over it.
    if (fd_.get() >= 0) (void)::ftruncate(fd_.get(), static_cast<off_t>(size));
}

Result<std::vector<std::uint8_t>, std::string> PictureSpool::read(const SpooledPicture& picture) const {
    std::vector<std::uint8_t> bytes(picture.size);
    auto read = util::read_all_at(fd_.get(), bytes, picture.offset);
    if (!read) return unexpected(util::os_error_text(read.error()));
    if (*read < bytes.size()) return unexpected(std::string(texts::kSpoolEndedEarly));
    return bytes;
}

}  // namespace zv::importer
