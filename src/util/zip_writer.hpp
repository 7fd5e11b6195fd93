#pragma once
// Writing a ZIP archive in memory: entries in the order they are added, each compressed with
// DEFLATE at the default level and dated 1980-01-01 00:00:00, so that the same content always
// gives the same archive; optionally each entry encrypted with WinZip AES-256.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

struct zip;

namespace zv::util {

class ZipWriter {
public:
    // Every entry is encrypted with `password` (used exactly as given) when one is passed.
    static Result<ZipWriter, std::string> create(const WipingBuffer* password = nullptr);

    ZipWriter(ZipWriter&&) noexcept;
    ZipWriter& operator=(ZipWriter&&) noexcept;
    ~ZipWriter();

    // Fails with the archive library's text, e.g. for a name that is already in the archive.
    Result<void, std::string> add(std::string_view name, std::vector<std::uint8_t> bytes);
    Result<void, std::string> add(std::string_view name, std::string_view text);

    // The finished archive; the writer is spent afterwards.
    Result<std::vector<std::uint8_t>, std::string> finish();

private:
    struct State;
    explicit ZipWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace zv::util
