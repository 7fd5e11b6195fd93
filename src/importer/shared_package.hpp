#pragma once
// Importing a shared guide package (".zvale") into the vault.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/guide.hpp"
#include "storage/open_vault.hpp"
#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::importer {

enum class PackageErrorKind {
    UnsupportedFormat,  // the package's guide has another schema version
    Failed,             // anything else; the message says what
};

struct PackageError {
    PackageErrorKind kind;
    std::string message;
};

// Reads the package (decrypting with `password` when one is given), gives its guide a new id and
// stores the guide and its pictures in the vault; returns the stored guide.
Result<model::GuideDocument, PackageError> import_shared_package(const std::filesystem::path& file,
                                                                 const std::optional<util::WipingBuffer>& password,
                                                                 const storage::OpenVault& vault);

}  // namespace zv::importer
