/*
 * Accepts a privacy token when it matches the given entry's token and target and the entry has not
 * expired.
 */
#include "exporter/privacy_token.hpp"

#include "util/unicode_text.hpp"

namespace zv::exporter {

Result<void, ExportError> check_privacy_token(std::string_view token, const std::optional<PrivacyTokenEntry>& entry,
                                              std::string_view target_id, std::int64_t now) {
    // Trimming serves this test alone: a blank token counts as missing, while " abc" is compared
    // below with its space.
    if (util::trim_unicode_whitespace(token).empty()) {
        return unexpected(ExportError{ExportErrorKind::PrivacyCheckMissing, {}});
    }
    // The entry is tested first because the rest reads it. The expiry moment itself still passes:
    // with expires_at 100, now 100 is accepted and 101 is not.
    if (!entry || entry->token != token || entry->target_id != target_id || now > entry->expires_at) {
        return unexpected(ExportError{ExportErrorKind::TokenInvalid, {}});
    }
    return {};
}

}  // namespace zv::exporter
