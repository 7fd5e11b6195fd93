#pragma once
// Importing a shared guide package (".zvale", a ZIP archive of "guide.json" and "images/...")
// into the vault as a new guide.

#include <filesystem>
#include <optional>

#include "importer/import_error.hpp"
#include "model/guide.hpp"
#include "platform/clock.hpp"
#include "storage/open_vault.hpp"
#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::importer {

// Reads the package (entries decrypted with `password` when one is given and not empty), gives the
// guide a new id and update time, stores the pictures its captures name under fresh names (so that
// no picture already in the vault is replaced; the captures naming them follow) and then the guide;
// returns the stored guide. Pictures are decoded before they are stored, and one that a capture
// names but that cannot be read or decoded fails the import; entries no capture names are not
// read. A package whose guide or pictures would take more than the import's bounds, or one of whose
// captures carries more annotations than the limit, is refused, and a failed import leaves nothing
// in the vault. UnsupportedFormat for a guide of another schema
// version.
Result<model::GuideDocument, ImportError> import_shared_package(const std::filesystem::path& file,
                                                                const std::optional<util::WipingBuffer>& password,
                                                                const storage::OpenVault& vault,
                                                                const platform::Clock& clock);

}  // namespace zv::importer
