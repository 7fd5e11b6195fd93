#pragma once
// Entries that inflate to gigabytes, compressed without compressing gigabytes: what the large-entry
// tests write and what compression bombs are made of.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "util/zip_writer.hpp"

namespace zv::test {

// Bytes compressed and ended with a full flush: byte-aligned, and referring to nothing before them.
inline std::vector<std::uint8_t> flushed_deflate_block(std::span<const std::uint8_t> bytes) {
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

// One stretch of an entry: `bytes`, `count` times over.
struct RepeatedBytes {
    std::span<const std::uint8_t> bytes;
    std::uint64_t count = 1;
};

// The stretches one after another as a compressed entry: the bytes of each compressed once, so that
// copies of a compressed block follow one another in a valid stream, ended by an empty final block.
inline util::DeflatedEntry deflated_stretches(const std::vector<RepeatedBytes>& stretches) {
    util::DeflatedEntry entry;
    entry.crc = static_cast<std::uint32_t>(crc32_z(0, nullptr, 0));
    entry.size = 0;
    for (const auto& [bytes, count] : stretches) {
        const auto block = flushed_deflate_block(bytes);
        const uLong block_crc = crc32_z(0, bytes.data(), bytes.size());
        entry.data.reserve(entry.data.size() + block.size() * count + 2);
        for (std::uint64_t i = 0; i < count; ++i) {
            entry.data.insert(entry.data.end(), block.begin(), block.end());
            entry.crc =
                static_cast<std::uint32_t>(crc32_combine(entry.crc, block_crc, static_cast<z_off_t>(bytes.size())));
        }
        entry.size += bytes.size() * count;
    }
    entry.data.insert(entry.data.end(), {0x03, 0x00});  // final fixed block with no symbols but its end
    return entry;
}

// `head`, then `block` `count` times, then `tail`, as a compressed entry.
inline util::DeflatedEntry deflated_repeats(std::span<const std::uint8_t> head, std::span<const std::uint8_t> block,
                                            std::uint64_t count, std::span<const std::uint8_t> tail = {}) {
    return deflated_stretches({{head}, {block, count}, {tail}});
}

// `start` (shorter than a MiB), then zeros to `size` bytes (a whole number of MiB), as a compressed
// entry: a first MiB that holds `start`, then copies of one compressed MiB of zeros.
inline util::DeflatedEntry deflated_zeros(std::uint64_t size, std::span<const std::uint8_t> start = {}) {
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    const std::vector<std::uint8_t> zeros(kBlock);
    std::vector<std::uint8_t> first = zeros;
    std::copy(start.begin(), start.end(), first.begin());
    return deflated_repeats(first, zeros, size / kBlock - 1);
}

}  // namespace zv::test
