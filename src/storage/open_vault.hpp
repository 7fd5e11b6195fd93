#pragma once
// The open vault: its root folder, the portable flag and, once set up and unlocked, the master key.
// Every operation on encrypted data asks master_key() first, which refuses with NotInitialized
// before anything on disk is read, written or deleted.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/data_protection.hpp"
#include "storage/vault_error.hpp"
#include "util/file_lock.hpp"
#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::storage {

class LibraryIndexCache;
class PictureNotes;

// Declared here for the friendship below; see storage/vault_keys.hpp.
class OpenVault;
Result<std::string, VaultError> initialize_vault_keys(OpenVault& vault, platform::DataProtection& protection);
Result<bool, VaultError> unlock_vault_with_recovery_key(OpenVault& vault, platform::DataProtection& protection,
                                                        std::string_view typed_key);

class OpenVault {
public:
    OpenVault(std::filesystem::path root, bool portable, std::optional<util::WipingBuffer> master_key = std::nullopt);
    OpenVault(const OpenVault&) = delete;
    OpenVault& operator=(const OpenVault&) = delete;
    // A moved-from vault holds no key (not even an empty one), no index cache and no notes.
    OpenVault(OpenVault&& other) noexcept;
    OpenVault& operator=(OpenVault&& other) noexcept;
    ~OpenVault();

    const std::filesystem::path& root() const { return root_; }
    bool portable() const { return portable_; }
    bool has_master_key() const { return master_key_.has_value(); }

    // The key guard: the master key, or NotInitialized for a vault that is not set up or locked.
    Result<std::span<const std::uint8_t>, VaultError> master_key() const;

    // An entry of the root, e.g. path(layout::kGuidesDir).
    std::filesystem::path path(std::string_view entry) const { return root_ / entry; }

    // Encrypts `plaintext` under the master key and creates or replaces `target` atomically.
    // NotInitialized (nothing touched), Crypto or Io.
    Result<void, VaultError> write_encrypted_file(const std::filesystem::path& target,
                                                  std::span<const std::uint8_t> plaintext) const;
    // Reads and decrypts `target`. NotInitialized (nothing touched), NotFound for a missing file,
    // Io for one that cannot be read, Crypto for one that does not decrypt.
    Result<util::WipingBuffer, VaultError> read_encrypted_file(const std::filesystem::path& target) const;

    // The library index as last read or written through this vault (see storage/library_index.hpp).
    LibraryIndexCache& library_index_cache() const { return *index_cache_; }

    // The pictures this process's saves stopped naming while the vault is open here (see
    // storage/change_records.hpp).
    PictureNotes& picture_notes() const { return *picture_notes_; }

    // Keeps the lock that tells other processes this one has the vault open (see
    // storage/vault_presence.hpp) for as long as the vault is open.
    void hold_open_lock(util::FileLock lock) { open_lock_ = std::move(lock); }

private:
    friend Result<std::string, VaultError> initialize_vault_keys(OpenVault&, platform::DataProtection&);
    friend Result<bool, VaultError> unlock_vault_with_recovery_key(OpenVault&, platform::DataProtection&,
                                                                   std::string_view);
    // Wipes the key held so far, then holds `key`.
    void replace_master_key(util::WipingBuffer key);

    std::filesystem::path root_;
    bool portable_;
    std::optional<util::WipingBuffer> master_key_;
    std::unique_ptr<LibraryIndexCache> index_cache_;
    std::unique_ptr<PictureNotes> picture_notes_;
    std::optional<util::FileLock> open_lock_;
};

// Creates "guides", "captures" and "revisions" (and the root) as needed, owner-only, narrows the
// root and its folders to the owner where an older vault left them open, holds the vault open for
// this process and removes what dead processes left (temporary files when no other process has the
// vault open, see vault_presence.hpp; what imports that never finished staged, see
// staged_captures.hpp), then loads the master key from "master.key.dpapi" when the data protection
// of this user unprotects it to 32 bytes; any other key file leaves the vault locked. With the key,
// the library is mended after changes that dead processes cut short, and the pictures that the saves
// of processes that have ended stopped naming are removed if nothing names them (see
// library_repair.hpp).
// Fails with Io only.
Result<OpenVault, VaultError> open_vault(const std::filesystem::path& root, bool portable,
                                         platform::DataProtection& protection);

// Whether either key file exists; works with or without the master key.
bool key_files_exist(const OpenVault& vault);

}  // namespace zv::storage
