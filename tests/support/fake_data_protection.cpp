/*
 * Protects a secret by putting the user's tag before it, and unprotects by checking that tag and
 * cutting it off.
 */
#include "support/fake_data_protection.hpp"

#include <algorithm>

namespace zv::test {

std::vector<std::uint8_t> FakeDataProtection::protected_form(std::span<const std::uint8_t> secret) const {
    const std::string t = tag();
    std::vector<std::uint8_t> out(t.begin(), t.end());
    out.insert(out.end(), secret.begin(), secret.end());
    return out;
}

Result<std::vector<std::uint8_t>, platform::DataProtectionError> FakeDataProtection::protect(
    std::span<const std::uint8_t> secret) {
    // Counted before the failure switch, so refused calls count too.
    ++protect_calls;
    if (fail_protect) return unexpected(platform::DataProtectionError{"protect switched off"});
    return protected_form(secret);
}

Result<util::WipingBuffer, platform::DataProtectionError> FakeDataProtection::unprotect(
    std::span<const std::uint8_t> protected_bytes) {
    const std::string t = tag();
    // The size check guards std::equal, which reads as many bytes as the tag has: 14 for
    // "fake-dp:alice:", so 13 bytes are refused and exactly 14 give an empty secret.
    const bool ours = protected_bytes.size() >= t.size() && std::equal(t.begin(), t.end(), protected_bytes.begin());
    if (fail_unprotect || !ours) return unexpected(platform::DataProtectionError{"not protected for " + user});
    return util::WipingBuffer(protected_bytes.subspan(t.size()));
}

}  // namespace zv::test
