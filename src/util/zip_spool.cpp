/*
 * Appends each entry's compressed bytes to one scratch file at a running end offset and keeps just
 * its CRC, sizes and offset in memory, so entries can be read back by number in any order.
 */
#include "util/zip_spool.hpp"

#include "util/positioned_io.hpp"
#include "util/unnamed_file.hpp"
#include "util/zip_texts.hpp"

namespace zv::util {

Result<ZipSpool, std::string> ZipSpool::create(const std::filesystem::path& folder) {
    auto fd = open_scratch_file(folder);
    if (!fd) return unexpected(fd.error().message());
    return ZipSpool(std::move(*fd));
}

Result<void, std::string> ZipSpool::put(const DeflatedEntry& entry) {
    if (auto written = write_all_at(fd_.get(), entry.data, end_); !written) {
        return unexpected(written.error().message());
    }
    // Recorded only once the write has succeeded: a failed put leaves end_ and the numbering as
    // they were.
    kept_.push_back({entry.crc, entry.size, end_, entry.data.size()});
    end_ += entry.data.size();
    return {};
}

Result<DeflatedEntry, std::string> ZipSpool::read(std::size_t number) const {
    // A number not below size() makes at() throw std::out_of_range instead of returning an error.
    const Kept& kept = kept_.at(number);
    DeflatedEntry entry{kept.crc, kept.size, std::vector<std::uint8_t>(kept.length)};
    auto read = read_all_at(fd_.get(), entry.data, kept.offset);
    if (!read) return unexpected(read.error().message());
    if (*read < entry.data.size()) return unexpected(std::string(zip_texts::kSpoolEndedEarly));
    return entry;
}

}  // namespace zv::util
