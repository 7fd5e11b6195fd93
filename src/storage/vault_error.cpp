/*
 * Turns a failed file-system call into an Io error whose detail pairs the path with the system's
 * own text, and maps each error kind to a fixed display text, so the detail stays out of what
 * convert_vault_error_to_string returns.
 */
#include "storage/vault_error.hpp"

#include "storage/vault_messages.hpp"

namespace zv::storage {

VaultError VaultError::io(std::error_code ec, const std::filesystem::path& path) {
    return {VaultErrorKind::Io, path.string() + ": " + ec.message()};
}

std::string_view message(VaultErrorKind kind) {
    // There is no default label, so a compiler that checks enum switches can report a kind added
    // without a text.
    switch (kind) {
        case VaultErrorKind::Io: return messages::kIo;
        case VaultErrorKind::Json: return messages::kJson;
        case VaultErrorKind::Crypto: return messages::kCrypto;
        case VaultErrorKind::Dpapi: return messages::kDpapi;
        case VaultErrorKind::Sqlite: return messages::kSqlite;
        case VaultErrorKind::NotInitialized: return messages::kNotInitialized;
        case VaultErrorKind::NotFound: return messages::kNotFound;
        case VaultErrorKind::PortableModeDisabled: return messages::kPortableModeDisabled;
        case VaultErrorKind::AlreadyInitialized: return messages::kAlreadyInitialized;
    }
    return messages::kIo;  // unreachable: every kind is listed above
}

std::string convert_vault_error_to_string(const VaultError& error) { return std::string(message(error)); }

}  // namespace zv::storage
