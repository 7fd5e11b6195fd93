/*
 * Issues expiring tokens for guides and handbooks whose findings are all dealt with, and lets one
 * finding be marked as ignored. A token request loads each guide concerned, refuses on the first
 * pending finding, and only then records an entry in the token table of the shared state. Ignoring
 * a finding changes the stored guide, so a later request no longer stops at it. The table and the
 * vault each have their own lock.
 */
#include "commands/privacy/privacy_tokens.hpp"

#include "commands/export_command_texts.hpp"
#include "commands/library/handbook_commands.hpp"
#include "commands/library_texts.hpp"
#include "commands/vault_access.hpp"
#include "exporter/exported_captures.hpp"
#include "storage/guides.hpp"
#include "util/uuid.hpp"

namespace zv::commands {
namespace {

// A single pending finding is enough; ignored and masked ones do not count, and a guide without
// captures gives false. Only captures visited by for_each_exported_capture are looked at.
bool has_pending_finding(const model::GuideDocument& guide) {
    bool pending = false;
    exporter::for_each_exported_capture(guide.items, [&](const model::CaptureItem& capture) {
        for (const auto& finding : capture.privacy_findings) {
            if (finding.status == model::FindingStatus::Pending) pending = true;
        }
    });
    return pending;
}

// Loads the guide under the vault lock and refuses it while a finding is pending.
Result<void, std::string> check_guide_findings(AppState& state, std::string_view absent_text,
                                               const std::string& guide_id, std::string_view refusal) {
    // A guide that cannot be loaded gives the load error, so the caller can tell it from the
    // refusal for pending findings.
    auto guide = load_guide_with_lock(state, absent_text, guide_id);
    if (!guide) return unexpected(std::move(guide).error());
    if (has_pending_finding(*guide)) return unexpected(std::string(refusal));
    return {};
}

// Does no checking of its own: callers must have passed the findings check first. The expiry is
// absolute, in Unix seconds: a clock at 1000 with a lifetime of 600 gives 1600.
Result<model::PrivacyTokenResult, std::string> issue_token(AppState& state, std::string_view prefix,
                                                           std::string target_id, std::int64_t lifetime) {
    auto uuid = util::random_uuid_v4();
    if (!uuid) return unexpected(std::string(messages::kRandomUnavailable));
    PrivacyTokenEntry entry{std::string(prefix) + *uuid, std::move(target_id),
                            unix_seconds(state.platform.clock) + lifetime};
    // Copies the token and expiry before the entry is moved into the table below.
    model::PrivacyTokenResult result{entry.token, platform::format_rfc3339_utc_seconds(entry.expires_at)};
    auto tokens = state.privacy_tokens.lock();
    tokens->insert_or_assign(entry.token, std::move(entry));
    return result;
}

}  // namespace

std::int64_t unix_seconds(const platform::Clock& clock) { return platform::unix_seconds(clock.now()); }

// Hands out a copy because the table's lock is released on return, after which a reference could
// be changed or removed by another thread. The expiry is not examined here, so an expired entry is
// returned like a current one.
std::optional<PrivacyTokenEntry> copy_token_entry(AppState& state, const std::string& token) {
    auto tokens = state.privacy_tokens.lock();
    const auto found = tokens->find(token);
    if (found == tokens->end()) return std::nullopt;
    return found->second;
}

Result<model::PrivacyTokenResult, std::string> issue_privacy_check_token(AppState& state, std::string guide_id, bool) {
    if (auto checked =
            check_guide_findings(state, messages::kVaultUnavailable, guide_id, messages::kUnresolvedFindings);
        !checked) {
        return unexpected(std::move(checked).error());
    }
    return issue_token(state, kGuideTokenPrefix, std::move(guide_id), kGuideTokenLifetimeSeconds);
}

Result<model::PrivacyTokenResult, std::string> issue_handbook_privacy_token(AppState& state, std::string handbook_id,
                                                                            bool) {
    auto handbook = get_handbook(state, handbook_id);
    if (!handbook) return unexpected(std::move(handbook).error());
    // The first guide that fails ends the request, so no token exists unless every listed guide
    // passed.
    for (const auto& guide_id : handbook->guide_ids) {
        if (auto checked = check_guide_findings(state, messages::kLibraryNotInitialized, guide_id,
                                                messages::kHandbookUnresolvedFindings);
            !checked) {
            return unexpected(std::move(checked).error());
        }
    }
    return issue_token(state, kHandbookTokenPrefix, std::move(handbook_id), kHandbookTokenLifetimeSeconds);
}

Result<model::CaptureItem, std::string> ignore_privacy_finding(AppState& state, std::string guide_id,
                                                               std::string capture_id, std::string finding_id) {
    auto vault = state.vault_handle->lock();  // held from load to store: no recorded step is lost
    if (!vault->has_value()) return unexpected(std::string(messages::kVaultUnavailable));
    const storage::OpenVault& open = **vault;
    auto guide = with_vault_message(storage::load_guide(open, guide_id));
    if (!guide) return unexpected(std::move(guide).error());
    model::CaptureItem* target = nullptr;
    exporter::for_each_exported_capture(guide->items, [&](model::CaptureItem& capture) {
        // Keeps the first capture with this id. The pointer leads into `guide`, so its items must
        // not be added or removed while it is in use.
        if (target == nullptr && capture.id == capture_id) target = &capture;
    });
    if (target == nullptr) return unexpected(std::string(messages::kCaptureNotFound));
    // An id that matches no finding changes nothing, yet the guide is still stored and the capture
    // returned.
    for (auto& finding : target->privacy_findings) {
        if (finding.id == finding_id) {
            finding.status = model::FindingStatus::Ignored;
            break;
        }
    }
    model::CaptureItem changed = *target;
    // If storing fails, the new status is dropped with the loaded guide and the caller gets the
    // error instead of the capture.
    if (auto stored = with_vault_message(storage::store_guide(open, *guide, state.platform.clock)); !stored) {
        return unexpected(std::move(stored).error());
    }
    return changed;
}

}  // namespace zv::commands
