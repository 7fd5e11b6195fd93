#include "storage/vault_files.hpp"

#include <algorithm>

#include "storage/vault_layout.hpp"
#include "util/atomic_file.hpp"
#include "util/read_file.hpp"

namespace zv::storage {

namespace {

bool lies_in_revisions(const std::filesystem::path& root, const std::filesystem::path& target) {
    const auto relative = target.lexically_normal().lexically_relative(root.lexically_normal());
    return std::any_of(relative.begin(), relative.end(),
                       [](const std::filesystem::path& part) { return part == layout::kRevisionsDir; });
}

}  // namespace

Result<std::vector<std::uint8_t>, VaultError> read_vault_file(const std::filesystem::path& path) {
    auto bytes = util::read_file(path);
    if (bytes) return std::move(*bytes);
    if (bytes.error() == std::errc::no_such_file_or_directory) return unexpected(VaultError::of(VaultErrorKind::NotFound));
    return unexpected(VaultError::io(bytes.error(), path));
}

Result<void, VaultError> write_vault_file(const std::filesystem::path& root, const std::filesystem::path& target,
                                          std::span<const std::uint8_t> bytes) {
    const auto temp_dir = lies_in_revisions(root, target) ? root : target.parent_path();
    auto written = util::write_file_atomically(target, bytes, util::FileAccess::OwnerOnly, temp_dir);
    if (!written) return unexpected(VaultError::io(written.error(), target));
    return {};
}

Result<void, VaultError> remove_vault_file(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec) return unexpected(VaultError::io(ec, path));
    return {};
}

bool entry_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::status(path, ec));
}

}  // namespace zv::storage
