/*
 * Reads the administrator's policy from the registry and writes it out as JSON.
 * lookup_enforced_policy tries the machine hive, then the user hive, then the defaults;
 * read_enforced_policy fills one whole policy from a single opened key. The query helpers turn a
 * value that is absent, of another type or unreadable into "none" or an empty list, and the caller
 * picks what that means for each setting.
 */
#include "policy/enforced_policy.hpp"

#include <algorithm>
#include <array>

#include "json/record_writer.hpp"
#include "util/unicode_text.hpp"

namespace zv::json {

// Pairs each JSON member name with its policy field, so a field added to EnforcedPolicy needs an
// entry here too. It stands ahead of write_json because a specialisation must be declared before
// its first use.
template <>
struct RecordFields<policy::EnforcedPolicy> {
    using P = policy::EnforcedPolicy;
    static constexpr auto fields = std::make_tuple(
        field("forceAutoBlur", &P::forceAutoBlur),
        field("forcePrivacyCheckBeforeExport", &P::forcePrivacyCheckBeforeExport),
        field("blockedExportFormats", &P::blockedExportFormats),
        field("forbidUnencryptedZvale", &P::forbidUnencryptedZvale),
        field("maxStepsPerSession", &P::maxStepsPerSession), field("enforcedExcludedApps", &P::enforcedExcludedApps),
        field("disableUrlScheme", &P::disableUrlScheme),
        field("disableEventLogCollection", &P::disableEventLogCollection),
        field("disablePortableMode", &P::disablePortableMode));
};

}  // namespace zv::json

namespace zv::policy {

namespace {

using platform::RegistryKey;
using platform::RegistryType;

// A list value holds at most 511 UTF-16 units: the read buffer is 1024 bytes, terminator included.
constexpr std::size_t kListBufferBytes = 1024;

// A number value: present only when stored as REG_DWORD that fits 4 bytes.
std::optional<std::uint32_t> query_dword(const RegistryKey& key, std::string_view name) {
    std::array<std::byte, 4> buffer{};
    const auto info = key.query_value(name, buffer);
    // A number stored as text, such as "1" in a REG_SZ, counts as absent and leaves the caller's
    // fallback in force.
    if (!info || info->type != RegistryType::Dword) return std::nullopt;
    return static_cast<std::uint32_t>(platform::registry_number(buffer));
}

// A list value: a REG_SZ of at least one UTF-16 unit, less its last unit (the terminator).
std::vector<std::string> query_list(const RegistryKey& key, std::string_view name) {
    std::array<std::byte, kListBufferBytes> buffer{};
    const auto info = key.query_value(name, buffer);
    // A size below 2 bytes holds no whole unit, and pop_back below needs at least one.
    if (!info || info->type != RegistryType::Sz || info->size < 2) return {};
    std::u16string units = platform::registry_utf16_units(std::span(buffer).first(info->size));
    units.pop_back();
    // Text that does not convert to UTF-8 gives an empty list, the same as a missing value.
    return split_policy_list(util::utf16_to_utf8(units).value_or(std::string{}));
}

// A switch that only a non-zero REG_DWORD turns on.
bool flag_on(const RegistryKey& key, std::string_view name) { return query_dword(key, name).value_or(0) != 0; }

}  // namespace

EnforcedPolicy default_enforced_policy() { return EnforcedPolicy{}; }

std::vector<std::string> split_policy_list(std::string_view text) {
    std::vector<std::string> items;
    for (std::size_t start = 0; start <= text.size();) {
        // Without a further comma, find gives npos, which min turns into the text's end; otherwise
        // comma + 1 would wrap to 0 and the loop would start over. For "png, ,pdf" the commas are
        // 3, 5 and then 9 (the size): "png" is kept, the blank piece dropped, "pdf" kept, and
        // start = 10 ends the loop.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view piece = util::trim_unicode_whitespace(text.substr(start, comma - start));
        if (!piece.empty()) items.emplace_back(piece);
        start = comma + 1;
    }
    return items;
}

std::optional<EnforcedPolicy> read_enforced_policy(platform::Registry& registry, platform::RegistryHive hive) {
    const auto opened = registry.open_key(hive, kPolicyKeyPath);
    if (!opened) return std::nullopt;
    const RegistryKey& key = **opened;

    EnforcedPolicy p;
    p.forceAutoBlur = flag_on(key, "ForceAutoBlur");
    // Only an explicit REG_DWORD 0 switches the check off.
    p.forcePrivacyCheckBeforeExport = query_dword(key, "ForcePrivacyCheckBeforeExport").value_or(1) != 0;
    p.blockedExportFormats = query_list(key, "BlockedExportFormats");
    p.forbidUnencryptedZvale = flag_on(key, "ForbidUnencryptedZvale");
    // With the key present but this value missing, the result is none, which replaces the member's
    // default of 500. That 500 therefore applies only when neither hive's key opens.
    p.maxStepsPerSession = query_dword(key, "MaxStepsPerSession");
    p.enforcedExcludedApps = query_list(key, "EnforcedExcludedApps");
    p.disableUrlScheme = flag_on(key, "DisableUrlScheme");
    p.disableEventLogCollection = flag_on(key, "DisableEventLogCollection");
    p.disablePortableMode = flag_on(key, "DisablePortableMode");
    return p;
}

EnforcedPolicy lookup_enforced_policy(platform::Registry& registry) {
    // Opening the key is enough to decide: a machine key without any values still hides the user's
    // key, and each setting then takes its fallback for a missing value.
    if (auto machine = read_enforced_policy(registry, platform::RegistryHive::LocalMachine)) return *machine;
    if (auto user = read_enforced_policy(registry, platform::RegistryHive::CurrentUser)) return *user;
    return default_enforced_policy();
}

void write_json(json::Writer& w, const EnforcedPolicy& policy) { json::write_record(w, policy); }

}  // namespace zv::policy
