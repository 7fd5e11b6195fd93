#pragma once
// Applying a translated XLIFF file to a guide.

#include <cstdint>
#include <filesystem>
#include <string>

#include "model/guide.hpp"
#include "util/result.hpp"

namespace zv::importer {

// An XLIFF file holds a guide's texts; a larger file is refused before it is read.
inline constexpr std::uint64_t kMaxXliffBytes = std::uint64_t{1} << 30;

// Reads the file and applies its translations to `guide` (adding the target language to its
// languages when missing); fails with the message text, e.g. "XLIFF 読み込み失敗: ..." for a file
// that cannot be read. The guide is left unchanged on failure.
Result<void, std::string> import_xliff_file(model::GuideDocument& guide, const std::filesystem::path& file);

}  // namespace zv::importer
