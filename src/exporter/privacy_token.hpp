#pragma once
// Privacy-check tokens as the exports judge them: the token must have been issued for the exported
// guide or handbook and must not have expired.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exporter/export_error.hpp"
#include "util/result.hpp"

namespace zv::exporter {

struct PrivacyTokenEntry {
    std::string token;
    std::string target_id;        // the guide or handbook the token was issued for
    std::int64_t expires_at = 0;  // Unix seconds; still accepted in this second, not after it
    bool operator==(const PrivacyTokenEntry&) const = default;
};

// `token` exactly as the caller gave it; `entry` the one stored under that text, if any.
// PrivacyCheckMissing for a token that is blank after trimming, TokenInvalid for one without a
// matching entry, issued for another target, or checked after its expiry second.
Result<void, ExportError> check_privacy_token(std::string_view token, const std::optional<PrivacyTokenEntry>& entry,
                                              std::string_view target_id, std::int64_t now);

}  // namespace zv::exporter
