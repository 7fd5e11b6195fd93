#pragma once
// The administrator's policy: nine values under one registry key, read from the machine hive when
// the key exists there, else from the user hive, else the built-in defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/writer.hpp"
#include "platform/registry.hpp"

namespace zv::policy {

inline constexpr std::string_view kPolicyKeyPath = "SOFTWARE\\Policies\\Zentrovale";

struct EnforcedPolicy {
    bool forceAutoBlur = false;
    bool forcePrivacyCheckBeforeExport = true;
    std::vector<std::string> blockedExportFormats;
    bool forbidUnencryptedZvale = false;
    std::optional<std::uint32_t> maxStepsPerSession = 500;
    std::vector<std::string> enforcedExcludedApps;
    bool disableUrlScheme = false;
    bool disableEventLogCollection = false;
    bool disablePortableMode = false;

    bool operator==(const EnforcedPolicy&) const = default;
};

// The policy when neither hive holds the key.
EnforcedPolicy default_enforced_policy();

// The policy stored in one hive; none when the key cannot be opened there. Unreadable values take
// their answer for a present key.
std::optional<EnforcedPolicy> read_enforced_policy(platform::Registry& registry, platform::RegistryHive hive);

// The policy in force: the first hive holding the key supplies every value; hives are never merged.
EnforcedPolicy lookup_enforced_policy(platform::Registry& registry);

// The comma list of a list value: pieces trimmed of Unicode white space, empty pieces dropped.
std::vector<std::string> split_policy_list(std::string_view text);

void write_json(json::Writer& w, const EnforcedPolicy& policy);

}  // namespace zv::policy
