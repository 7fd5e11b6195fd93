#pragma once
// The error of every vault operation: a kind with a fixed display text, plus a detail (the
// underlying file-system, JSON, cipher, data-protection or SQL error) for the program's own use.
// The detail is never part of the message.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zv::storage {

enum class VaultErrorKind {
    Io,
    Json,
    Crypto,
    Dpapi,
    Sqlite,
    NotInitialized,
    NotFound,
    PortableModeDisabled,
    // Key set-up on a vault that already has key files: new keys would orphan every stored file.
    AlreadyInitialized,
};

struct VaultError {
    VaultErrorKind kind;
    std::string detail;

    static VaultError io(std::error_code ec, const std::filesystem::path& path);
    static VaultError of(VaultErrorKind kind, std::string detail = {}) { return {kind, std::move(detail)}; }
};

// The display text of the error's kind.
std::string_view message(VaultErrorKind kind);
inline std::string_view message(const VaultError& error) { return message(error.kind); }
std::string convert_vault_error_to_string(const VaultError& error);

}  // namespace zv::storage
