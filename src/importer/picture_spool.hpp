#pragma once
// The pictures of a step-recorder document, kept in a scratch file (see util/unnamed_file.hpp) from
// when they are read until their captures are made: however many screenshots a recording holds,
// none of them stays in memory while the rest is read. The file is made at the first picture and
// vanishes with the spool. A picture dropped gives its room on the disk back at once, so that the file
// holds no more than the pictures kept and the one being written.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "util/file_descriptor.hpp"
#include "util/result.hpp"

namespace zv::importer {

// Where a picture's file lies in the spool.
struct SpooledPicture {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

class PictureSpool {
public:
    // The file is made on the disk of `folder`, else in the system's temporary folder.
    explicit PictureSpool(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Adds `bytes` to the picture being written.
    Result<void, std::string> write(std::span<const std::uint8_t> bytes);
    // The bytes written since the last picture ended or was dropped: the next picture.
    SpooledPicture end_picture();
    // Forgets the bytes written since the last picture ended; the next picture takes their place.
    void drop_picture() { shrink_to(start_); }
    // Forgets `last`, the picture that ended last, as drop_picture forgets one being written.
    void drop_last(const SpooledPicture& last);

    // A picture that ended, read back.
    Result<std::vector<std::uint8_t>, std::string> read(const SpooledPicture& picture) const;

private:
    void shrink_to(std::uint64_t size);

    std::filesystem::path folder_;
    util::FileDescriptor fd_;  // open from the first write on
    std::uint64_t start_ = 0;  // where the picture being written begins
    std::uint64_t end_ = 0;
};

}  // namespace zv::importer
