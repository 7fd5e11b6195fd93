#pragma once
// Protection of small secrets for the current user: what one user protects only that user can
// unprotect. The protected form is opaque and carries no framing the caller must know.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::platform {

struct DataProtectionError {
    std::string description;  // the system's own words, for logs; never shown as the message
};

class DataProtection {
public:
    virtual ~DataProtection() = default;

    virtual Result<std::vector<std::uint8_t>, DataProtectionError> protect(std::span<const std::uint8_t> secret) = 0;
    // Fails for data protected by another user, another machine or damaged data.
    virtual Result<util::WipingBuffer, DataProtectionError> unprotect(
        std::span<const std::uint8_t> protected_bytes) = 0;
};

}  // namespace zv::platform
