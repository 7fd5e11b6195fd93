#pragma once
// Compressed ZIP entries kept in a scratch file (see util/unnamed_file.hpp) until their place in the
// archive comes: a writer whose pictures must follow a part that is made from all of them holds none
// in memory. The file vanishes with the spool (or with the process).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "util/file_descriptor.hpp"
#include "util/result.hpp"
#include "util/zip_writer.hpp"

namespace zv::util {

class ZipSpool {
public:
    // The file is made on the disk of `folder`, else in the system's temporary folder.
    static Result<ZipSpool, std::string> create(const std::filesystem::path& folder);

    // Keeps `entry`; its number is the count of entries kept before it.
    Result<void, std::string> put(const DeflatedEntry& entry);
    // The entry of that number, read back.
    Result<DeflatedEntry, std::string> read(std::size_t number) const;
    std::size_t size() const { return kept_.size(); }

private:
    struct Kept {
        std::uint32_t crc;
        std::uint64_t size;
        std::uint64_t offset;
        std::uint64_t length;
    };
    explicit ZipSpool(FileDescriptor fd) : fd_(std::move(fd)) {}
    FileDescriptor fd_;
    std::uint64_t end_ = 0;
    std::vector<Kept> kept_;
};

}  // namespace zv::util
