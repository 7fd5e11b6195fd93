#pragma once
// Capture images in the vault: "captures/<name>.enc" holds the encrypted bytes exactly as given
// (the format is not examined). Every operation needs the master key.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/open_vault.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::storage {

inline constexpr std::string_view kCaptureDataUrlPrefix = "data:image/png;base64,";

// NotFound for an image without a file; Io, Crypto.
Result<std::vector<std::uint8_t>, VaultError> load_capture_image(const OpenVault& vault, std::string_view image_name);

// Creates or replaces the image's file; the "captures" folder is the one opening the vault made.
Result<void, VaultError> store_capture_image(const OpenVault& vault, std::string_view image_name,
                                             std::span<const std::uint8_t> bytes);

// "data:image/png;base64," and the Base64 of the stored bytes, whatever their format.
Result<std::string, VaultError> load_capture_data_url(const OpenVault& vault, std::string_view image_name);

}  // namespace zv::storage
