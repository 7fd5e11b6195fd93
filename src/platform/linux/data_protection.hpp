#pragma once
// Data protection on Linux: AES-256-GCM under a 32-byte key of the user, kept in a key file that
// only the user can read. The key is made on the first protect; a different key file (another
// user, another machine) cannot unprotect.

#include <filesystem>
#include <optional>

#include "platform/data_protection.hpp"
#include "platform/environment.hpp"

namespace zv::platform {

// $ZENTROVALE_USER_KEY_FILE, else $XDG_DATA_HOME/zentrovale/user.key, else
// $HOME/.local/share/zentrovale/user.key; none when no such base is known.
std::optional<std::filesystem::path> user_key_file(const Environment& env);

class LinuxDataProtection final : public DataProtection {
public:
    // `key_file` none: every operation fails (no place for the user's key).
    explicit LinuxDataProtection(std::optional<std::filesystem::path> key_file);

    Result<std::vector<std::uint8_t>, DataProtectionError> protect(std::span<const std::uint8_t> secret) override;
    Result<util::WipingBuffer, DataProtectionError> unprotect(std::span<const std::uint8_t> protected_bytes) override;

private:
    Result<util::WipingBuffer, DataProtectionError> load_key() const;
    Result<util::WipingBuffer, DataProtectionError> load_or_create_key() const;

    std::optional<std::filesystem::path> key_file_;
};

}  // namespace zv::platform
