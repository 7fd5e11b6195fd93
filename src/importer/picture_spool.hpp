#pragma once
// The pictures of a step-recorder document, kept in a scratch file (see util/unnamed_file.hpp) from
// when they are read until their captures are made: however many screenshots a recording holds,
// none of them stays in memory while the rest is read. The file is made at the first picture and
// vanishes with the spool. It holds the pictures kept and the one being written, no more: a picture
// dropped, or refused by the spool's check once it ended, gives its room on the disk back at once.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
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
    // Whether a picture that ended is kept, asked with its bytes; an error stops the reading.
    using Check = std::function<Result<bool, std::string>(std::span<const std::uint8_t>)>;

    // The file is made on the disk of `folder`, else in the system's temporary folder. Without a
    // check every picture that ends is kept.
    explicit PictureSpool(std::filesystem::path folder, Check check = {})
        : folder_(std::move(folder)), check_(std::move(check)) {}

    // Adds `bytes` to the picture being written.
    Result<void, std::string> write(std::span<const std::uint8_t> bytes);
    // The bytes written since the last picture ended or was dropped: the next picture, or none when
    // the check refuses it.
    Result<std::optional<SpooledPicture>, std::string> end_picture();
    // Forgets the bytes written since the last picture ended; the next picture takes their place.
    void drop_picture() { shrink_to(start_); }

    // A picture that ended, read back.
    Result<std::vector<std::uint8_t>, std::string> read(const SpooledPicture& picture) const;

private:
    void shrink_to(std::uint64_t size);

    std::filesystem::path folder_;
    Check check_;
    util::FileDescriptor fd_;  // open from the first write on
    std::uint64_t start_ = 0;  // where the picture being written begins
    std::uint64_t end_ = 0;
};

}  // namespace zv::importer
