#pragma once
// ZIP archives written byte by byte, so that a test can make the directory say what the data does
// not: sizes that lie, entries that share their bytes, more entries than a reader takes.

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::test {

struct ForgedEntry {
    std::string name;
    std::vector<std::uint8_t> data;  // as stored: already deflated when `deflated`
    bool deflated = false;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;  // the uncompressed size the headers declare
    // Points this entry's directory record at the local header of an earlier entry, so that both
    // read the same bytes.
    std::optional<std::size_t> shares_data_of;
};

inline std::vector<std::uint8_t> raw_deflate(std::string_view text) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> out(deflateBound(&stream, text.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline std::uint32_t crc_of(std::string_view text) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// An honest entry: stored, or deflated when `deflate`.
inline ForgedEntry honest_entry(std::string name, std::string_view text, bool deflate = true) {
    ForgedEntry entry{std::move(name), {}, deflate, crc_of(text), static_cast<std::uint32_t>(text.size()), {}};
    entry.data = deflate ? raw_deflate(text) : std::vector<std::uint8_t>(text.begin(), text.end());
    return entry;
}

inline std::vector<std::uint8_t> forge_zip(const std::vector<ForgedEntry>& entries) {
    std::vector<std::uint8_t> out;
    const auto put16 = [&](std::vector<std::uint8_t>& to, std::uint32_t v) {
        to.push_back(static_cast<std::uint8_t>(v));
        to.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto put32 = [&](std::vector<std::uint8_t>& to, std::uint32_t v) {
        put16(to, v & 0xFFFF);
        put16(to, v >> 16);
    };
    // Version, flags, method, time, date, CRC, sizes and name length as both headers lay them out.
    const auto common = [&](std::vector<std::uint8_t>& to, const ForgedEntry& e) {
        put16(to, 20);
        put16(to, 0);
        put16(to, e.deflated ? 8 : 0);
        put16(to, 0);
        put16(to, 0x21);
        put32(to, e.crc);
        put32(to, static_cast<std::uint32_t>(e.data.size()));
        put32(to, e.size);
        put16(to, static_cast<std::uint32_t>(e.name.size()));
        put16(to, 0);
    };
    std::vector<std::uint32_t> offsets;
    for (const auto& e : entries) {
        if (e.shares_data_of) {
            offsets.push_back(offsets.at(*e.shares_data_of));
            continue;
        }
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        put32(out, 0x04034b50);
        common(out, e);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    const auto directory_start = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        put32(out, 0x02014b50);
        put16(out, 20);
        common(out, e);
        put16(out, 0);  // comment length
        put16(out, 0);  // disk
        put16(out, 0);  // internal attributes
        put32(out, 0);  // external attributes
        put32(out, offsets[i]);
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    const auto directory_size = static_cast<std::uint32_t>(out.size()) - directory_start;
    const auto count = static_cast<std::uint32_t>(entries.size());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, count);
    put16(out, count);
    put32(out, directory_size);
    put32(out, directory_start);
    put16(out, 0);
    return out;
}

}  // namespace zv::test
