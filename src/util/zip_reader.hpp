#pragma once
// Reading entries of a ZIP archive through its central directory: stored or DEFLATE entries,
// plain, traditional PKWARE or WinZip AES encrypted. Failures carry the texts users see inside
// import errors.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::util {

class ZipReader {
public:
    // Fails with "invalid Zip archive: ..." for a file that is not a ZIP archive, or with the
    // system's text for a file that cannot be opened.
    static Result<ZipReader, std::string> open(const std::filesystem::path& path);

    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

    // Entry names in directory order.
    std::vector<std::string> entry_names() const;

    // The whole entry named exactly `name`, decrypted with `password` when one is given and not
    // empty (an entry that is not encrypted ignores it). An entry whose declared size exceeds
    // `max_size` is refused before anything is allocated.
    Result<std::vector<std::uint8_t>, std::string> read(std::string_view name, const WipingBuffer* password,
                                                        std::uint64_t max_size) const;

private:
    struct State;
    explicit ZipReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace zv::util
