#pragma once
// Deterministic data protection for tests: the protected form is a readable tag naming the user
// followed by the secret itself. Another `user` cannot unprotect it; failures can be switched on.

#include <string>

#include "platform/data_protection.hpp"

namespace zv::test {

class FakeDataProtection final : public platform::DataProtection {
public:
    std::string user = "alice";
    bool fail_protect = false;
    bool fail_unprotect = false;
    int protect_calls = 0;

    Result<std::vector<std::uint8_t>, platform::DataProtectionError> protect(
        std::span<const std::uint8_t> secret) override;
    Result<util::WipingBuffer, platform::DataProtectionError> unprotect(
        std::span<const std::uint8_t> protected_bytes) override;

    // The protected form of `secret` for the current user, as protect() would make it.
    std::vector<std::uint8_t> protected_form(std::span<const std::uint8_t> secret) const;

private:
    std::string tag() const { return "fake-dp:" + user + ":"; }
};

}  // namespace zv::test
