#include "util/zip_spool.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "util/positioned_io.hpp"
#include "util/zip_texts.hpp"

namespace zv::util {
namespace {

int open_unnamed(const std::filesystem::path& folder) {
    return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

}  // namespace

Result<ZipSpool, std::string> ZipSpool::create(const std::filesystem::path& folder) {
    int fd = open_unnamed(folder);
    if (fd < 0) fd = open_unnamed(std::filesystem::temp_directory_path());
    if (fd < 0) return unexpected(last_system_error().message());
    return ZipSpool(FileDescriptor(fd));
}

Result<void, std::string> ZipSpool::put(const DeflatedEntry& entry) {
    if (auto written = write_all_at(fd_.get(), entry.data, end_); !written) {
        return unexpected(written.error().message());
    }
    kept_.push_back({entry.crc, entry.size, end_, entry.data.size()});
    end_ += entry.data.size();
    return {};
}

Result<DeflatedEntry, std::string> ZipSpool::read(std::size_t number) const {
    const Kept& kept = kept_.at(number);
    DeflatedEntry entry{kept.crc, kept.size, std::vector<std::uint8_t>(kept.length)};
    auto read = read_all_at(fd_.get(), entry.data, kept.offset);
    if (!read) return unexpected(read.error().message());
    if (*read < entry.data.size()) return unexpected(std::string(zip_texts::kSpoolEndedEarly));
    return entry;
}

}  // namespace zv::util
