#include "importer/xliff_import.hpp"

#include "importer/import_texts.hpp"
#include "util/read_file.hpp"

namespace zv::importer {

Result<void, std::string> import_xliff_file(model::GuideDocument&, const std::filesystem::path& file) {
    auto bytes = util::read_file(file, kMaxXliffBytes);
    const std::string reason = bytes ? std::string(texts::kReaderNotAvailable) : bytes.error().message();
    return unexpected(std::string(texts::kXliffReadFailedPrefix) + reason);
}

}  // namespace zv::importer
