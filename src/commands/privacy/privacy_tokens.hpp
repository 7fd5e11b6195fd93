#pragma once
// Privacy-check tokens: issued for a guide or a handbook once none of its exported pictures holds a
// pending personal-data finding, and the command that accepts one finding as harmless.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/app_state.hpp"
#include "model/capture.hpp"
#include "model/command_results.hpp"
#include "platform/clock.hpp"
#include "util/result.hpp"

namespace zv::commands {

inline constexpr std::string_view kGuideTokenPrefix = "prv-";
inline constexpr std::string_view kHandbookTokenPrefix = "ptok-hb-";
inline constexpr std::int64_t kGuideTokenLifetimeSeconds = 600;
inline constexpr std::int64_t kHandbookTokenLifetimeSeconds = 300;

// The clock's time in whole Unix seconds (fractions dropped).
std::int64_t unix_seconds(const platform::Clock& clock);

// A copy of the entry stored under `token` (exact text), taken under the token lock only.
std::optional<PrivacyTokenEntry> copy_token_entry(AppState& state, const std::string& token);

// Refused while any capture an export of the guide can show holds a pending finding.
// `acknowledge_warnings` is read but changes nothing.
Result<model::PrivacyTokenResult, std::string> issue_privacy_check_token(AppState& state, std::string guide_id,
                                                                         bool acknowledge_warnings);
// The same check over every guide of the handbook, in its order.
Result<model::PrivacyTokenResult, std::string> issue_handbook_privacy_token(AppState& state, std::string handbook_id,
                                                                            bool acknowledge_warnings);

// Marks the first finding `finding_id` of the first such capture `capture_id` as ignored (an
// unknown finding changes nothing), stores the guide and returns the capture.
Result<model::CaptureItem, std::string> ignore_privacy_finding(AppState& state, std::string guide_id,
                                                               std::string capture_id, std::string finding_id);

}  // namespace zv::commands
