/*
 * Opens a vault folder and gives encrypted reads and writes their key. open_vault prepares the
 * folders, takes the presence lock, clears leftovers and tries to unprotect the stored key, then
 * builds the vault and has the library mended if a key came out. Later reads and writes fetch that
 * key through master_key(), so they fail early on a locked vault.
 */
#include "storage/open_vault.hpp"

#include <utility>

#include "storage/change_records.hpp"
#include "storage/envelope.hpp"
#include "storage/library_index_cache.hpp"
#include "storage/library_repair.hpp"
#include "storage/staged_captures.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_keys.hpp"
#include "storage/vault_layout.hpp"
#include "storage/vault_presence.hpp"

namespace zv::storage {

OpenVault::OpenVault(std::filesystem::path root, bool portable, std::optional<util::WipingBuffer> master_key)
    : root_(std::move(root)), portable_(portable), master_key_(std::move(master_key)),
      index_cache_(std::make_unique<LibraryIndexCache>()), picture_notes_(std::make_unique<PictureNotes>()) {}

// A moved-from optional stays engaged, so a plain move would leave has_master_key() true on the
// source; the exchange empties it. The source's index cache and notes pointers become null, so
// their accessors must not be called on it.
OpenVault::OpenVault(OpenVault&& other) noexcept
    : root_(std::move(other.root_)), portable_(other.portable_),
      master_key_(std::exchange(other.master_key_, std::nullopt)), index_cache_(std::move(other.index_cache_)),
      picture_notes_(std::move(other.picture_notes_)), open_lock_(std::exchange(other.open_lock_, std::nullopt)) {}

OpenVault& OpenVault::operator=(OpenVault&& other) noexcept {
    root_ = std::move(other.root_);
    portable_ = other.portable_;
    master_key_ = std::exchange(other.master_key_, std::nullopt);
    index_cache_ = std::move(other.index_cache_);
    picture_notes_ = std::move(other.picture_notes_);
    open_lock_ = std::exchange(other.open_lock_, std::nullopt);
    return *this;
}

// Defaulted here because the header only forward-declares the cache and notes classes, and
// unique_ptr needs the complete types to delete them.
OpenVault::~OpenVault() = default;

// The span points into the vault's own buffer: it must not outlive the vault or a replacement of
// the key.
Result<std::span<const std::uint8_t>, VaultError> OpenVault::master_key() const {
    if (!master_key_) return unexpected(VaultError::of(VaultErrorKind::NotInitialized));
    return master_key_->span();
}

void OpenVault::replace_master_key(util::WipingBuffer key) {
    if (master_key_) master_key_->clear();
    index_cache_->clear();  // whatever was read belongs to the key that is replaced
    master_key_ = std::move(key);
}

Result<void, VaultError> OpenVault::write_encrypted_file(const std::filesystem::path& target,
                                                         std::span<const std::uint8_t> plaintext) const {
    auto key = master_key();
    if (!key) return unexpected(key.error());
    auto envelope = encrypt_blob(*key, plaintext);
    // Encryption is complete before the target is touched, so a failure here leaves the old file
    // as it was.
    if (!envelope) return unexpected(envelope.error());
    return write_vault_file(root_, target, *envelope);
}

Result<util::WipingBuffer, VaultError> OpenVault::read_encrypted_file(const std::filesystem::path& target) const {
    auto key = master_key();
    if (!key) return unexpected(key.error());
    auto envelope = read_vault_file(target);
    if (!envelope) return unexpected(envelope.error());
    return decrypt_blob(*key, *envelope);
}

Result<OpenVault, VaultError> open_vault(const std::filesystem::path& root, bool portable,
                                         platform::DataProtection& protection) {
    for (std::string_view dir : {layout::kGuidesDir, layout::kCapturesDir, layout::kRevisionsDir}) {
        if (auto created = create_vault_folder(root / dir); !created) return unexpected(created.error());
    }
    for (std::string_view dir :
         {layout::kGuidesDir, layout::kCapturesDir, layout::kRevisionsDir, layout::kHandbooksDir}) {
        make_vault_folder_private(root / dir);
    }
    make_vault_folder_private(root);
    // A vault whose root takes no lock file is opened all the same, without cleaning up.
    auto presence = hold_vault_open(root);
    remove_abandoned_staging(root, presence && presence->alone);
    const auto key_file = root / layout::kDpapiKeyFile;
    auto protected_key = read_vault_file(key_file);
    // A missing key file is a vault not set up yet; any other read error stops the opening rather
    // than passing for that.
    if (!protected_key && protected_key.error().kind != VaultErrorKind::NotFound) {
        return unexpected(protected_key.error());
    }

    // A key this user cannot unprotect (another user or machine, damage) leaves the vault locked.
    std::optional<util::WipingBuffer> key;
    if (protected_key) {
        auto unprotected = unprotect_master_key(protection, *protected_key);
        // A result of the wrong length, say 31 bytes instead of 32, is dropped and the vault stays
        // locked.
        if (unprotected && unprotected->size() == kMasterKeyBytes) key = std::move(*unprotected);
    }
    OpenVault vault(root, portable, std::move(key));
    // Handed over before the repair, so the lock lasts as long as the vault and not just this
    // call.
    if (presence) vault.hold_open_lock(std::move(presence->lock));
    if (vault.has_master_key()) repair_library(vault);
    return vault;
}

// Tells a locked vault from one never set up, as has_master_key() is false for both.
bool key_files_exist(const OpenVault& vault) {
    return entry_exists(vault.path(layout::kDpapiKeyFile)) || entry_exists(vault.path(layout::kRecoveryKeyFile));
}

}  // namespace zv::storage
