#include "importer/shared_package.hpp"

#include "importer/import_texts.hpp"
#include "util/read_file.hpp"

namespace zv::importer {

Result<model::GuideDocument, PackageError> import_shared_package(const std::filesystem::path& file,
                                                                 const std::optional<util::WipingBuffer>&,
                                                                 const storage::OpenVault&) {
    auto bytes = util::read_file(file);
    if (!bytes) return unexpected(PackageError{PackageErrorKind::Failed, bytes.error().message()});
    return unexpected(PackageError{PackageErrorKind::Failed, std::string(texts::kReaderNotAvailable)});
}

}  // namespace zv::importer
