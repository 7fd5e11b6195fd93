#include "util/zip_spool.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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
    std::size_t done = 0;
    while (done < entry.data.size()) {
        const ssize_t n = ::pwrite(fd_.get(), entry.data.data() + done, entry.data.size() - done,
                                   static_cast<off_t>(end_ + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return unexpected(last_system_error().message());
        done += static_cast<std::size_t>(n);
    }
    kept_.push_back({entry.crc, entry.size, end_, entry.data.size()});
    end_ += entry.data.size();
    return {};
}

Result<DeflatedEntry, std::string> ZipSpool::read(std::size_t number) const {
    const Kept& kept = kept_.at(number);
    DeflatedEntry entry{kept.crc, kept.size, std::vector<std::uint8_t>(kept.length)};
    std::size_t done = 0;
    while (done < entry.data.size()) {
        const ssize_t n = ::pread(fd_.get(), entry.data.data() + done, entry.data.size() - done,
                                  static_cast<off_t>(kept.offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) return unexpected(std::string(zip_texts::kSpoolEndedEarly));
        if (n < 0) return unexpected(last_system_error().message());
        done += static_cast<std::size_t>(n);
    }
    return entry;
}

}  // namespace zv::util
