#pragma once
// Reading entries of a ZIP archive through its central directory: stored or DEFLATE entries,
// plain, traditional PKWARE or WinZip AES encrypted. Failures carry the texts users see inside
// import errors. Archives built to make a small file read as a huge one (entries sharing their
// bytes, entries whose data runs past their declared size) are refused.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::util {

// More entries than any archive this program reads holds.
inline constexpr std::size_t kMaxArchiveEntries = 10'000;

class ZipReader {
public:
    // Fails with "invalid Zip archive: ..." for a file that is not a ZIP archive (or whose entries
    // claim more bytes than the file holds, which only entries sharing their bytes can), with
    // "unsupported Zip archive: ..." for one of more than kMaxArchiveEntries entries, or with the
    // system's text for a file that cannot be opened. Only regular files are archives.
    static Result<ZipReader, std::string> open(const std::filesystem::path& path);

    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

    // Entry names in directory order.
    std::vector<std::string> entry_names() const;

    // The uncompressed size the directory declares for the entry named exactly `name`.
    std::optional<std::uint64_t> declared_size(std::string_view name) const;

    // The whole entry named exactly `name`, decrypted with `password` when one is given and not
    // empty (an entry that is not encrypted ignores it), its CRC or authentication code checked.
    // An entry whose declared size exceeds `max_size` is refused before anything is allocated, and
    // one whose data holds more or less than it declares fails.
    Result<std::vector<std::uint8_t>, std::string> read(std::string_view name, const WipingBuffer* password,
                                                        std::uint64_t max_size) const;

private:
    struct State;
    explicit ZipReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace zv::util
