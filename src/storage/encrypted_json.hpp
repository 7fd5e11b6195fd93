#pragma once
// Encrypted JSON files of the vault: the plaintext is made, encrypted, written and wiped in one
// call, and read back, decrypted, parsed and wiped in another.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "json/read_error.hpp"
#include "storage/open_vault.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::storage {

// Overwrites the text's bytes and empties it.
void wipe_text(std::string& text);

// The plaintext length of the encrypted file `target` as it stands; 0 when there is none.
std::size_t stored_plaintext_size(const std::filesystem::path& target);

// Encrypts `text` under the master key into `target` (replaced atomically), then wipes `text`
// whatever the outcome. NotInitialized, Crypto or Io.
Result<void, VaultError> write_encrypted_text(const OpenVault& vault, const std::filesystem::path& target,
                                              std::string& text);

// The error of a file that decrypts and parses but holds another item than the one its name
// stands for (a file copied or moved over another, or two ids that give one file name): Json, as
// for any text that is not the expected document.
VaultError foreign_item_error(std::string_view found_id);

// Reads and decrypts `target` and parses the plaintext with `parse(std::string_view)`, which returns
// Result<T, json::ReadError>; the plaintext is wiped afterwards. NotInitialized, NotFound, Io,
// Crypto, or Json for text that is not the expected document.
template <typename Parse>
auto read_encrypted_json(const OpenVault& vault, const std::filesystem::path& target, Parse&& parse)
    -> Result<typename decltype(parse(std::string_view{}))::value_type, VaultError> {
    auto plaintext = vault.read_encrypted_file(target);
    if (!plaintext) return unexpected(std::move(plaintext).error());
    auto parsed = parse(plaintext->text());
    if (!parsed) return unexpected(VaultError::of(VaultErrorKind::Json, parsed.error().to_string()));
    return std::move(*parsed);
}

}  // namespace zv::storage
