/*
 * Keeps plaintext JSON short-lived: text is encrypted into its file, then overwritten in the
 * caller's own string.
 */
#include "storage/encrypted_json.hpp"

#include "util/aes_gcm.hpp"
#include "util/text_bytes.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::storage {

void wipe_text(std::string& text) {
    // Must precede clear(), which resets the length but leaves the characters in memory.
    util::wipe_bytes(text.data(), text.size());
    text.clear();
}

VaultError foreign_item_error(std::string_view found_id) {
    return VaultError::of(VaultErrorKind::Json, "the file holds another item: " + std::string(found_id));
}

std::size_t stored_plaintext_size(const std::filesystem::path& target) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(target, ec);
    // A 128-byte file gives 100; one under 28 bytes gives 0, as the unsigned subtraction would
    // wrap.
    return ec || size < util::kGcmOverheadBytes ? 0 : static_cast<std::size_t>(size - util::kGcmOverheadBytes);
}

Result<void, VaultError> write_encrypted_text(const OpenVault& vault, const std::filesystem::path& target,
                                              std::string& text) {
    auto written = vault.write_encrypted_file(target, util::text_bytes(text));
    wipe_text(text);
    return written;
}

}  // namespace zv::storage
