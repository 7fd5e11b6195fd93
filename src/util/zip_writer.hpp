#pragma once
// Writing a ZIP archive as it goes: entries in the order they are added, each compressed with
// DEFLATE at the best level and dated 1980-01-01 00:00:00, so that the same content always gives
// the same archive; optionally each entry encrypted with WinZip AES-256. Every entry goes to the
// sink as it is added, so the archive is never held in memory whole: an entry is given whole,
// compressed ahead on any thread (deflate_zip_entry), or written piece by piece.
// Sizes, offsets and counts beyond the classic fields go to Zip64 records; an archive within them
// holds none. An entry written piece by piece that grows past 4 GiB ends with a Zip64 data
// descriptor, as its header was written before its size was known.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::util {

// Where an archive's bytes go.
class ZipSink {
public:
    virtual ~ZipSink() = default;
    virtual Result<void, std::string> append(std::span<const std::uint8_t> bytes) = 0;
    // Writes over bytes appended before: an entry's header, completed once its data is written.
    virtual Result<void, std::string> overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
};

// The archive in memory.
class MemoryZipSink final : public ZipSink {
public:
    Result<void, std::string> append(std::span<const std::uint8_t> bytes) override;
    Result<void, std::string> overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
    std::vector<std::uint8_t> bytes;
};

// An empty file open for writing at offset 0; the descriptor stays the caller's.
class FileZipSink final : public ZipSink {
public:
    explicit FileZipSink(int fd) : fd_(fd) {}
    Result<void, std::string> append(std::span<const std::uint8_t> bytes) override;
    Result<void, std::string> overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;

private:
    int fd_;
};

// An entry's content compressed ahead of its place in the archive.
struct DeflatedEntry {
    std::uint32_t crc = 0;
    std::uint64_t size = 0;          // of the content
    std::vector<std::uint8_t> data;  // the raw DEFLATE stream
};

// Compresses `bytes` exactly as the writer does; safe on any thread.
Result<DeflatedEntry, std::string> deflate_zip_entry(std::span<const std::uint8_t> bytes);

class ZipWriter {
public:
    // Every entry is encrypted with `password` (its bytes up to the first NUL) when one is passed.
    explicit ZipWriter(ZipSink& sink, const WipingBuffer* password = nullptr);
    ZipWriter(ZipWriter&&) noexcept;
    ZipWriter& operator=(ZipWriter&&) noexcept;
    ~ZipWriter();

    // Fails for a name already in the archive or one that is not UTF-8, and when the sink fails;
    // after a failure the archive is incomplete.
    Result<void, std::string> add(std::string_view name, std::span<const std::uint8_t> bytes);
    Result<void, std::string> add(std::string_view name, std::string_view text);
    Result<void, std::string> add(std::string_view name, const DeflatedEntry& entry);

    // An entry whose content comes piece by piece: open it, write the pieces, close it before the
    // next entry is added.
    Result<void, std::string> open_entry(std::string_view name);
    Result<void, std::string> write(std::span<const std::uint8_t> piece);
    Result<void, std::string> write(std::string_view piece);
    Result<void, std::string> close_entry();

    // Writes the central directory; the writer is spent afterwards.
    Result<void, std::string> finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zv::util
