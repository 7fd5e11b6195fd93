#pragma once
// Entries that inflate to gigabytes of zeros, compressed without compressing gigabytes: what the
// large-entry tests write and what compression bombs are made of.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "util/zip_writer.hpp"

namespace zv::test {

// One MiB, compressed and ended with a full flush: byte-aligned, and referring to nothing before it.
inline std::vector<std::uint8_t> flushed_deflate_block(const std::vector<std::uint8_t>& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK) {
        std::abort();
    }
    std::vector<std::uint8_t> block(deflateBound(&stream, bytes.size()) + 64);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = block.data();
    stream.avail_out = static_cast<uInt>(block.size());
    if (deflate(&stream, Z_FULL_FLUSH) != Z_OK) std::abort();
    block.resize(block.size() - stream.avail_out);
    deflateEnd(&stream);
    return block;
}

// `start` (shorter than a MiB), then zeros to `size` bytes (a whole number of MiB), as a compressed
// entry: a first MiB that holds `start`, then copies of one compressed MiB of zeros, which follow one
// another in a valid stream, ended by an empty final block.
inline util::DeflatedEntry deflated_zeros(std::uint64_t size, std::span<const std::uint8_t> start = {}) {
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    const std::vector<std::uint8_t> zeros(kBlock);
    std::vector<std::uint8_t> first = zeros;
    std::copy(start.begin(), start.end(), first.begin());
    const auto first_block = flushed_deflate_block(first);
    const auto zeros_block = flushed_deflate_block(zeros);

    util::DeflatedEntry entry;
    entry.data = first_block;
    entry.crc = static_cast<std::uint32_t>(crc32(0, first.data(), kBlock));
    const uLong zeros_crc = crc32(0, zeros.data(), kBlock);
    entry.data.reserve(first_block.size() + zeros_block.size() * (size / kBlock) + 2);
    for (std::uint64_t at = kBlock; at < size; at += kBlock) {
        entry.data.insert(entry.data.end(), zeros_block.begin(), zeros_block.end());
        entry.crc = static_cast<std::uint32_t>(crc32_combine(entry.crc, zeros_crc, kBlock));
    }
    entry.data.insert(entry.data.end(), {0x03, 0x00});  // final fixed block with no symbols but its end
    entry.size = size;
    return entry;
}

}  // namespace zv::test
