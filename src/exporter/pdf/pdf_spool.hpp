#pragma once
// Where the JPEG pictures of a PDF wait until the file is written. A document's page tree and page
// labels are known only once every block is laid out, yet they come first in the file; keeping
// every picture in memory until then would grow with the guide. The spool is an unnamed file in
// the output's folder that holds the pictures in placement order, which is also their order in
// the finished file.

#include <cstdint>
#include <filesystem>
#include <span>

#include "exporter/export_error.hpp"
#include "util/file_descriptor.hpp"
#include "util/result.hpp"

namespace zv::exporter {

// One picture's bytes in the spool.
struct PdfSpooledPicture {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    bool operator==(const PdfSpooledPicture&) const = default;
};

class PdfPictureSpool {
public:
    // A spool in the folder of `output_path` (the current folder when it names none). Fails as the
    // output would: with the system's description, e.g. when the folder does not exist.
    static Result<PdfPictureSpool, ExportError> open_beside(const std::filesystem::path& output_path);

    Result<PdfSpooledPicture, ExportError> add(std::span<const std::uint8_t> bytes);
    // Writes the picture's bytes to `out` at its current position. The copy stays inside the
    // kernel where the file system allows it: passing tens of megabytes through a buffer of ours
    // would add a read and a copy of each picture to the time the finished file takes.
    Result<void, ExportError> copy_to(const PdfSpooledPicture& picture, int out) const;

private:
    explicit PdfPictureSpool(util::FileDescriptor fd) : fd_(std::move(fd)) {}

    util::FileDescriptor fd_;
    std::uint64_t end_ = 0;
};

}  // namespace zv::exporter
