#pragma once
// Bytes an export has made before their place in its output comes: the pictures of a PDF, whose page
// tree comes first in the file. Keeping them in memory would grow with the guide, so they wait in a
// scratch file on the output's disk (see util/unnamed_file.hpp), which vanishes with the spool or the
// process.

#include <cstdint>
#include <filesystem>
#include <span>

#include "exporter/export_error.hpp"
#include "util/file_descriptor.hpp"
#include "util/result.hpp"

namespace zv::exporter {

// One piece of bytes in the spool.
struct SpooledBytes {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    bool operator==(const SpooledBytes&) const = default;
};

class OutputSpool {
public:
    // A spool on the disk of `folder` (the current folder when empty), else in the system's
    // temporary folder. Fails as the output would: with the system's description.
    static Result<OutputSpool, ExportError> create(const std::filesystem::path& folder);

    Result<SpooledBytes, ExportError> add(std::span<const std::uint8_t> bytes);
    // Writes the piece's bytes to `out` at its current position. The copy stays inside the kernel
    // where the file system allows it: passing tens of megabytes through a buffer of ours would add
    // a read and a copy of each picture to the time the finished file takes.
    Result<void, ExportError> copy_to(const SpooledBytes& piece, int out) const;

private:
    explicit OutputSpool(util::FileDescriptor fd) : fd_(std::move(fd)) {}

    util::FileDescriptor fd_;
    std::uint64_t end_ = 0;
};

}  // namespace zv::exporter
