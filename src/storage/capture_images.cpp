/*
 * Maps an image name to its file in the vault and moves whole images through the vault's encrypted
 * reads and writes, handing each vault error back unchanged.
 */
#include "storage/capture_images.hpp"

#include "storage/vault_paths.hpp"
#include "util/base64.hpp"

namespace zv::storage {

Result<std::vector<std::uint8_t>, VaultError> load_capture_image(const OpenVault& vault, std::string_view image_name) {
    auto plaintext = vault.read_encrypted_file(capture_file_path(vault, image_name));
    if (!plaintext) return unexpected(std::move(plaintext).error());
    // Copied into a plain vector, which the caller owns independently of the vault's buffer.
    return std::vector<std::uint8_t>(plaintext->begin(), plaintext->end());
}

Result<void, VaultError> store_capture_image(const OpenVault& vault, std::string_view image_name,
                                             std::span<const std::uint8_t> bytes) {
    return vault.write_encrypted_file(capture_file_path(vault, image_name), bytes);
}

Result<std::string, VaultError> load_capture_data_url(const OpenVault& vault, std::string_view image_name) {
    auto plaintext = vault.read_encrypted_file(capture_file_path(vault, image_name));
    if (!plaintext) return unexpected(std::move(plaintext).error());
    // The prefix must be in place first, because the Base64 is appended behind it.
    std::string url(kCaptureDataUrlPrefix);
    util::append_base64(url, plaintext->span());
    return url;
}

}  // namespace zv::storage
