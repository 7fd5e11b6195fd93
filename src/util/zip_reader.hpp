#pragma once
// Reading entries of a ZIP archive through its central directory: stored or DEFLATE entries,
// plain, traditional PKWARE or WinZip AES encrypted, whole or piece by piece. Failures carry the
// texts users see inside import errors. Archives built to make a small file read as a huge one
// (entries sharing their bytes, entries whose data runs past their declared size, entries of
// pictures that inflate far beyond what any picture compresses to) are refused.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::util {

// More entries than any archive this program reads holds.
inline constexpr std::size_t kMaxArchiveEntries = 10'000;

// Beyond kInflateRatioGraceBytes, an entry of compressed data may not be more than kMostInflateRatio
// times the size of its stored data. Pictures hardly compress again; a bomb (a small archive that
// inflates to gigabytes, as zeros do a thousandfold) does not pass.
inline constexpr std::uint64_t kInflateRatioGraceBytes = std::uint64_t{8} << 20;
inline constexpr std::uint64_t kMostInflateRatio = 100;

// What an entry holds, which says how far it may inflate. Compressed data (pictures) is held to
// kMostInflateRatio; text may honestly compress a thousandfold (a long repeated sentence, a flat
// screenshot in Base64), so only its declared size is bounded, by the reader's limit.
enum class EntryContent { Compressed, Text };

// One entry of an archive, read in order, while the ZipReader that opened it lives. Its data must
// make exactly the size the directory declares, and pass its CRC or authentication code at the end.
class ZipEntryReader {
public:
    ZipEntryReader(ZipEntryReader&&) noexcept;
    ZipEntryReader& operator=(ZipEntryReader&&) noexcept;
    ~ZipEntryReader();

    // The size the directory declares.
    std::uint64_t size() const;

    // Fills `out` with the entry's next bytes: fewer only where the entry ends, and none once it has
    // ended and its check has passed. Data that holds more or less than the declared size fails.
    Result<std::size_t, std::string> read(std::span<std::uint8_t> out);

    // The entry to its end, after `start`: the bytes read so far, handed back. The buffer holds the
    // declared size and is filled as the data arrives, so that memory grows with what the data
    // makes, never past the entry's size.
    Result<std::vector<std::uint8_t>, std::string> read_to_end(std::vector<std::uint8_t> start = {});

private:
    friend class ZipReader;
    struct State;
    explicit ZipEntryReader(std::unique_ptr<State> state);
    Result<std::size_t, std::string> read_some(std::span<std::uint8_t> out);
    std::unique_ptr<State> state_;
};

class ZipReader {
public:
    // Fails with "invalid Zip archive: ..." for a file that is not a ZIP archive (or whose entries
    // claim more bytes than the file holds, which only entries sharing their bytes can), with a
    // text naming kMaxArchiveEntries for one of more entries, or with the system's text for a file
    // that cannot be opened. Only regular files are archives.
    static Result<ZipReader, std::string> open(const std::filesystem::path& path);

    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

    // Entry names in directory order.
    std::vector<std::string> entry_names() const;

    // The uncompressed size the directory declares for the entry named exactly `name`.
    std::optional<std::uint64_t> declared_size(std::string_view name) const;

    // The entry named exactly `name`, opened to be read and decrypted with `password` when one is
    // given and not empty (an entry that is not encrypted ignores it). An entry whose declared size
    // exceeds `max_size`, or, for compressed data, passes the ratio to its stored size that
    // kMostInflateRatio sets, is refused before any of it is inflated, with a text naming the limit
    // it passed (as zip_texts.hpp words them). A WinZip AES entry is
    // decrypted whole here, its authentication code checked before any byte of it is handed out.
    Result<ZipEntryReader, std::string> open_entry(std::string_view name, const WipingBuffer* password,
                                                   std::uint64_t max_size,
                                                   EntryContent content = EntryContent::Compressed) const;

    // The whole entry, opened as open_entry opens it and read with read_to_end.
    Result<std::vector<std::uint8_t>, std::string> read(std::string_view name, const WipingBuffer* password,
                                                        std::uint64_t max_size,
                                                        EntryContent content = EntryContent::Compressed) const;

private:
    struct State;
    explicit ZipReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace zv::util
