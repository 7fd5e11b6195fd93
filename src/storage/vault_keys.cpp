#include "storage/vault_keys.hpp"

#include "storage/envelope.hpp"
#include "storage/library_repair.hpp"
#include "storage/recovery_key.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_layout.hpp"
#include "util/aes_gcm.hpp"
#include "util/secure_random.hpp"

namespace zv::storage {

namespace {

VaultError dpapi(const platform::DataProtectionError& error) {
    return VaultError::of(VaultErrorKind::Dpapi, error.description);
}

// The contents of "master.key.recovery": a fresh salt followed by the wrapped master key.
Result<std::vector<std::uint8_t>, VaultError> wrap_for_recovery(std::string_view recovery_key,
                                                                std::span<const std::uint8_t> master_key) {
    std::vector<std::uint8_t> file(kRecoverySaltBytes);
    if (!util::fill_random(file)) return unexpected(VaultError::of(VaultErrorKind::Crypto, "no random salt"));
    auto kek = derive_recovery_kek(recovery_key, file);
    if (!kek) return unexpected(kek.error());
    auto wrapped = encrypt_blob(kek->span(), master_key);
    if (!wrapped) return unexpected(wrapped.error());
    file.insert(file.end(), wrapped->begin(), wrapped->end());
    return file;
}

// Bytes 0-15 are the salt, 16 onwards the envelope of the master key under the KEK.
Result<util::WipingBuffer, VaultError> unwrap_recovery_file(std::string_view typed_key,
                                                            std::span<const std::uint8_t> file) {
    // Checked before the costly derivation: a file without room for salt, nonce and tag never opens.
    if (file.size() < kRecoverySaltBytes + util::kGcmOverheadBytes) {
        return unexpected(VaultError::of(VaultErrorKind::Crypto, "recovery file too short"));
    }
    auto kek = derive_recovery_kek(typed_key, file.first(kRecoverySaltBytes));
    if (!kek) return unexpected(kek.error());
    auto key = decrypt_blob(kek->span(), file.subspan(kRecoverySaltBytes));
    if (!key) return unexpected(key.error());
    if (key->size() != kMasterKeyBytes) {
        return unexpected(VaultError::of(VaultErrorKind::Crypto, "recovered key is not 32 bytes"));
    }
    return std::move(*key);
}

}  // namespace

Result<std::vector<std::uint8_t>, VaultError> protect_master_key(platform::DataProtection& protection,
                                                                 std::span<const std::uint8_t> master_key) {
    auto out = protection.protect(master_key);
    if (!out) return unexpected(dpapi(out.error()));
    return std::move(*out);
}

Result<util::WipingBuffer, VaultError> unprotect_master_key(platform::DataProtection& protection,
                                                            std::span<const std::uint8_t> protected_key) {
    auto out = protection.unprotect(protected_key);
    if (!out) return unexpected(dpapi(out.error()));
    return std::move(*out);
}

Result<std::string, VaultError> initialize_vault_keys(OpenVault& vault, platform::DataProtection& protection) {
    // Two processes setting up at once would each write their own key; the second would orphan
    // whatever the first had encrypted.
    const auto lock = lock_shared_files(vault.root());
    if (!lock) return unexpected(lock.error());
    if (key_files_exist(vault)) return unexpected(VaultError::of(VaultErrorKind::AlreadyInitialized));

    util::WipingBuffer master_key(kMasterKeyBytes);
    if (!util::fill_random(master_key.span())) {
        return unexpected(VaultError::of(VaultErrorKind::Crypto, "no random master key"));
    }
    auto protected_key = protect_master_key(protection, master_key.span());
    if (!protected_key) return unexpected(protected_key.error());
    auto recovery_key = generate_recovery_key();
    if (!recovery_key) return unexpected(recovery_key.error());
    auto recovery_file = wrap_for_recovery(*recovery_key, master_key.span());
    if (!recovery_file) return unexpected(recovery_file.error());

    const auto dpapi_path = vault.path(layout::kDpapiKeyFile);
    if (auto written = write_vault_file(vault.root(), dpapi_path, *protected_key); !written) {
        return unexpected(written.error());
    }
    if (auto written = write_vault_file(vault.root(), vault.path(layout::kRecoveryKeyFile), *recovery_file); !written) {
        // Without its recovery file the new key must not stay: the vault would count as set up
        // while nobody was ever shown the key that recovers it.
        std::error_code ignored;
        std::filesystem::remove(dpapi_path, ignored);
        return unexpected(written.error());
    }
    vault.replace_master_key(std::move(master_key));
    return std::move(*recovery_key);
}

Result<bool, VaultError> unlock_vault_with_recovery_key(OpenVault& vault, platform::DataProtection& protection,
                                                        std::string_view typed_key) {
    auto file = read_vault_file(vault.path(layout::kRecoveryKeyFile));
    if (!file && file.error().kind == VaultErrorKind::NotFound) return false;
    if (!file) return unexpected(file.error());

    auto master_key = unwrap_recovery_file(typed_key, *file);
    if (!master_key) return unexpected(master_key.error());
    auto protected_key = protect_master_key(protection, master_key->span());
    if (!protected_key) return unexpected(protected_key.error());
    if (auto written = write_vault_file(vault.root(), vault.path(layout::kDpapiKeyFile), *protected_key); !written) {
        return unexpected(written.error());
    }
    vault.replace_master_key(std::move(*master_key));
    repair_library(vault);  // left for the key when the vault was opened locked
    return true;
}

}  // namespace zv::storage
