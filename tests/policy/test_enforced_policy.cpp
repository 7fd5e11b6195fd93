/*
 * Checks how an enforced policy is read from registry values and which hive supplies it.
 * read_enforced_policy reads one hive and returns nothing when the key cannot be opened there;
 * lookup_enforced_policy tries the machine hive first, then the user hive, then falls back to
 * defaults. The first key that opens answers for every setting, so values are never merged across
 * hives. Most rules are tested on an in-memory FakeRegistry, and the last test repeats the lookup
 * on JSON hive files. Compact JSON serves both as an expected result and as failure output.
 */
#include "policy/enforced_policy.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "model/compact_text.hpp"
#include "platform/linux/registry.hpp"
#include "support/fake_registry.hpp"
#include "support/temp_folder.hpp"

namespace zv::policy {
namespace {

using platform::RegistryErrorCode;
using platform::RegistryHive;
using platform::RegistryType;
using test::FakeRegistry;

constexpr auto kMachine = RegistryHive::LocalMachine;
constexpr auto kUser = RegistryHive::CurrentUser;

// Writes each unit low byte first, as the registry stores text: 0xD800 becomes 00 D8. No
// terminator is added, so a case that wants one must pass the 0 itself.
std::vector<std::byte> utf16_bytes(std::initializer_list<char16_t> units) {
    std::vector<std::byte> data;
    for (char16_t u : units) {
        data.push_back(static_cast<std::byte>(u & 0xFF));
        data.push_back(static_cast<std::byte>(u >> 8));
    }
    return data;
}

// With no key in either hive the step limit is 500. The next test shows that a key without values
// gives null instead, so an absent key and an empty one must stay distinct.
TEST(EnforcedPolicy, NoKeyAnywhereGivesTheDefaults) {
    FakeRegistry registry;
    EXPECT_EQ(model::write_compact(lookup_enforced_policy(registry)),
              R"({"forceAutoBlur":false,"forcePrivacyCheckBeforeExport":true,"blockedExportFormats":[],)"
              R"("forbidUnencryptedZvale":false,"maxStepsPerSession":500,"enforcedExcludedApps":[],)"
              R"("disableUrlScheme":false,"disableEventLogCollection":false,"disablePortableMode":false})");
}

TEST(EnforcedPolicy, EmptyUserKeyGivesTheAnswersForAPresentKey) {
    FakeRegistry registry;
    registry.add_key(kUser, "software\\policies\\ZENTROVALE");  // key paths ignore case
    const EnforcedPolicy p = lookup_enforced_policy(registry);
    EXPECT_EQ(p.maxStepsPerSession, std::nullopt);
    EXPECT_TRUE(p.forcePrivacyCheckBeforeExport);
    EXPECT_EQ(model::write_compact(p),
              R"({"forceAutoBlur":false,"forcePrivacyCheckBeforeExport":true,"blockedExportFormats":[],)"
              R"("forbidUnencryptedZvale":false,"maxStepsPerSession":null,"enforcedExcludedApps":[],)"
              R"("disableUrlScheme":false,"disableEventLogCollection":false,"disablePortableMode":false})");
}

// One stored value in the machine key and what the policy makes of it.
struct ValueCase {
    const char* name;
    std::function<void(FakeRegistry&)> store;
    // Returns true when the policy read back is the one the case expects.
    std::function<bool(const EnforcedPolicy&)> holds;
};

// Stores raw bytes under any type, for the cases set_dword and set_sz cannot express, such as a
// DWORD of the wrong length or text without a terminator.
void store(FakeRegistry& r, std::string_view name, RegistryType type, std::vector<std::byte> data) {
    r.set_value(kMachine, kPolicyKeyPath, name, type, std::move(data));
}

TEST(EnforcedPolicy, ValueTypesAndTheirAnswers) {
    using P = const EnforcedPolicy&;
    // An ordinary switch is on only for a nonzero DWORD, while the privacy check is off only for a
    // DWORD of 0; a value of the wrong type therefore leaves each at its default. The step limit
    // has no such default: a wrong type gives null, which differs from a stored 0. Text that is
    // too long gives an empty list, not a shortened one: 511 characters survive whole, 512 give
    // nothing.
    const std::vector<ValueCase> cases = {
        {"DWORD 2 switches on", [](auto& r) { r.set_dword(kMachine, kPolicyKeyPath, "DisableUrlScheme", 2); },
         [](P p) { return p.disableUrlScheme; }},
        {"DWORD 0 switches off", [](auto& r) { r.set_dword(kMachine, kPolicyKeyPath, "ForceAutoBlur", 0); },
         [](P p) { return !p.forceAutoBlur; }},
        {"text 1 is not a switch", [](auto& r) { r.set_sz(kMachine, kPolicyKeyPath, "ForceAutoBlur", "1"); },
         [](P p) { return !p.forceAutoBlur; }},
        {"text 0 keeps the privacy check",
         [](auto& r) { r.set_sz(kMachine, kPolicyKeyPath, "ForcePrivacyCheckBeforeExport", "0"); },
         [](P p) { return p.forcePrivacyCheckBeforeExport; }},
        {"only DWORD 0 drops the privacy check",
         [](auto& r) { r.set_dword(kMachine, kPolicyKeyPath, "ForcePrivacyCheckBeforeExport", 0); },
         [](P p) { return !p.forcePrivacyCheckBeforeExport; }},
        {"QWORD 0 keeps the privacy check",
         [](auto& r) { store(r, "ForcePrivacyCheckBeforeExport", RegistryType::Qword, std::vector<std::byte>(8)); },
         [](P p) { return p.forcePrivacyCheckBeforeExport; }},
        {"DWORD longer than 4 bytes is absent",
         [](auto& r) { store(r, "DisablePortableMode", RegistryType::Dword, std::vector<std::byte>(5, std::byte{1})); },
         [](P p) { return !p.disablePortableMode; }},
        {"short DWORD reads the bytes it has",
         [](auto& r) { store(r, "DisableEventLogCollection", RegistryType::Dword, {std::byte{1}}); },
         [](P p) { return p.disableEventLogCollection; }},
        {"max steps 0 is kept", [](auto& r) { r.set_dword(kMachine, kPolicyKeyPath, "MaxStepsPerSession", 0); },
         [](P p) { return p.maxStepsPerSession == 0u; }},
        {"max steps full range",
         [](auto& r) { r.set_dword(kMachine, kPolicyKeyPath, "MaxStepsPerSession", 4294967295u); },
         [](P p) { return p.maxStepsPerSession == 4294967295u; }},
        {"max steps as QWORD is null",
         [](auto& r) { store(r, "MaxStepsPerSession", RegistryType::Qword, std::vector<std::byte>(8)); },
         [](P p) { return !p.maxStepsPerSession; }},
        {"list split and trimmed",
         [](auto& r) { r.set_sz(kMachine, kPolicyKeyPath, "BlockedExportFormats", " pdf, ,docx ,,"); },
         [](P p) {
             // The commas cut the text into " pdf", " ", "docx " and two empty pieces; trimming
             // leaves "pdf" and "docx", and the pieces left empty are dropped.
             return p.blockedExportFormats == std::vector<std::string>{"pdf", "docx"};
         }},
        {"list keeps order, case and duplicates; Unicode blanks trimmed",
         [](auto& r) {
             // U+3000 is the ideographic space and U+00A0 the no-break space, so trimming only
             // ASCII blanks would leave both in the first name.
             r.set_sz(kMachine, kPolicyKeyPath, "EnforcedExcludedApps", "\u3000KeePass.exe\u00A0,a.exe,A.exe,a.exe");
         },
         [](P p) {
             return p.enforcedExcludedApps == std::vector<std::string>{"KeePass.exe", "a.exe", "A.exe", "a.exe"};
         }},
        {"REG_EXPAND_SZ list is empty",
         [](auto& r) { store(r, "BlockedExportFormats", RegistryType::ExpandSz, platform::registry_sz_data("pdf")); },
         [](P p) { return p.blockedExportFormats.empty(); }},
        {"REG_MULTI_SZ list is empty",
         [](auto& r) {
             // One string, its terminator and the closing terminator form a proper REG_MULTI_SZ,
             // so it is the type alone that empties the list.
             store(r, "BlockedExportFormats", RegistryType::MultiSz, utf16_bytes({u'p', 0, 0}));
         },
         [](P p) { return p.blockedExportFormats.empty(); }},
        {"unpaired surrogate empties the list",
         [](auto& r) {
             // 0xD800 must be followed by a low surrogate, but 'x' is not one. The whole value is
             // rejected, including the valid 'p' before it.
             store(r, "BlockedExportFormats", RegistryType::Sz, utf16_bytes({u'p', 0xD800, u'x', 0}));
         },
         [](P p) { return p.blockedExportFormats.empty(); }},
        {"one-byte text is empty",
         [](auto& r) { store(r, "BlockedExportFormats", RegistryType::Sz, {std::byte{'p'}}); },
         [](P p) { return p.blockedExportFormats.empty(); }},
        {"the last unit is dropped even when it is no terminator",
         [](auto& r) {
             // Three units without a closing 0: the last is taken for the terminator, so "pdf"
             // reads as "pd".
             store(r, "BlockedExportFormats", RegistryType::Sz, utf16_bytes({u'p', u'd', u'f'}));
         },
         [](P p) { return p.blockedExportFormats == std::vector<std::string>{"pd"}; }},
        {"511 units fit the buffer",
         [](auto& r) { r.set_sz(kMachine, kPolicyKeyPath, "BlockedExportFormats", std::string(511, 'x')); },
         [](P p) { return p.blockedExportFormats == std::vector<std::string>{std::string(511, 'x')}; }},
        {"512 units overflow the buffer and read as empty",
         [](auto& r) { r.set_sz(kMachine, kPolicyKeyPath, "BlockedExportFormats", std::string(512, 'x')); },
         [](P p) { return p.blockedExportFormats.empty(); }},
        {"value names ignore case", [](auto& r) { r.set_dword(kMachine, kPolicyKeyPath, "forbidunencryptedzvale", 1); },
         [](P p) { return p.forbidUnencryptedZvale; }},
    };
    for (const auto& c : cases) {
        // A new registry for each case, so that no value stored by an earlier one is still there.
        FakeRegistry registry;
        c.store(registry);
        // Reads the machine hive directly instead of using the lookup. A key that was never
        // created then fails the assertion below, where the lookup would hide it behind the
        // defaults.
        const auto policy = read_enforced_policy(registry, kMachine);
        ASSERT_TRUE(policy) << c.name;
        EXPECT_TRUE(c.holds(*policy)) << c.name << ": " << model::write_compact(*policy);
    }
}

TEST(EnforcedPolicy, MachineKeyShadowsTheUserKeyWhole) {
    FakeRegistry registry;
    registry.set_dword(kMachine, kPolicyKeyPath, "DisableUrlScheme", 1);
    registry.set_sz(kUser, kPolicyKeyPath, "BlockedExportFormats", "pdf");
    registry.set_dword(kUser, kPolicyKeyPath, "MaxStepsPerSession", 10);
    const EnforcedPolicy p = lookup_enforced_policy(registry);
    EXPECT_TRUE(p.disableUrlScheme);
    EXPECT_TRUE(p.blockedExportFormats.empty());
    // Neither the user's 10 nor the 500 used without a key: the machine key is present but has no
    // such value, so the limit is null.
    EXPECT_EQ(p.maxStepsPerSession, std::nullopt);
}

TEST(EnforcedPolicy, UnopenableMachineKeyFallsBackToTheUserKey) {
    FakeRegistry registry;
    registry.set_dword(kMachine, kPolicyKeyPath, "DisableUrlScheme", 1);
    // The key and its value still exist; only opening fails. The lookup must treat this like a
    // missing key and go on to the user hive.
    registry.fail_open(kMachine, RegistryErrorCode::AccessDenied);
    registry.set_sz(kUser, kPolicyKeyPath, "BlockedExportFormats", "pdf");
    EXPECT_EQ(read_enforced_policy(registry, kMachine), std::nullopt);
    const EnforcedPolicy p = lookup_enforced_policy(registry);
    EXPECT_FALSE(p.disableUrlScheme);
    EXPECT_EQ(p.blockedExportFormats, std::vector<std::string>{"pdf"});
}

TEST(EnforcedPolicy, KeyOnlyImpliedByASubkeyStillCounts) {
    FakeRegistry registry;
    // Only the subkey is created. Its parent, the policy key, must then open as a key without
    // values, which is enough to shadow the switch set for the user.
    registry.add_key(kMachine, "SOFTWARE\\Policies\\Zentrovale\\Extra");
    registry.set_dword(kUser, kPolicyKeyPath, "DisableUrlScheme", 1);
    EXPECT_FALSE(lookup_enforced_policy(registry).disableUrlScheme);
}

TEST(EnforcedPolicy, JsonKeepsListOrderAndEscapes) {
    EnforcedPolicy p;
    p.blockedExportFormats = {"zvale", "pdf"};
    p.enforcedExcludedApps = {"a\"b.exe"};
    // A limit of 0 must be written as 0 and not as null, which stands for no value.
    p.maxStepsPerSession = 0;
    p.disablePortableMode = true;
    EXPECT_EQ(model::write_compact(p),
              R"({"forceAutoBlur":false,"forcePrivacyCheckBeforeExport":true,"blockedExportFormats":["zvale","pdf"],)"
              R"("forbidUnencryptedZvale":false,"maxStepsPerSession":0,"enforcedExcludedApps":["a\"b.exe"],)"
              R"("disableUrlScheme":false,"disableEventLogCollection":false,"disablePortableMode":true})");
}

}  // namespace
}  // namespace zv::policy

namespace zv::policy {
namespace {

namespace fs = std::filesystem;

// The same lookup over the hive files of the Linux build.
using EnforcedPolicyFiles = test::TempFolderTest;

TEST_F(EnforcedPolicyFiles, MachineFileShadowsTheUserFile) {
    const fs::path& dir = dir_;
    const platform::RegistryFiles files{dir / "hklm.json", dir / "hkcu.json", {}};
    // The stream is a temporary, so it is closed and its text flushed at the end of this
    // statement, before anything reads the file.
    std::ofstream(files.user_hive) << R"({"SOFTWARE\\Policies\\Zentrovale": {
        "BlockedExportFormats": {"type": "REG_SZ", "data": " pdf, ,docx ,,"},
        "ForcePrivacyCheckBeforeExport": {"type": "REG_DWORD", "data": 0}}})";
    // This one object serves all three lookups, so it has to notice files that are written after
    // its construction.
    platform::FileRegistry registry(files);

    // The machine file does not exist yet, which counts as no key there, so the user's values
    // apply.
    EnforcedPolicy p = lookup_enforced_policy(registry);
    EXPECT_EQ(p.blockedExportFormats, (std::vector<std::string>{"pdf", "docx"}));
    EXPECT_FALSE(p.forcePrivacyCheckBeforeExport);

    // The key path is in lower case here and in mixed case in the user file; both must match the
    // policy key.
    std::ofstream(files.machine_hive) << R"({"software\\policies\\zentrovale": {
        "DisableUrlScheme": {"type": "REG_DWORD", "data": 2},
        "MaxStepsPerSession": {"type": "REG_QWORD", "data": 10}}})";
    p = lookup_enforced_policy(registry);
    EXPECT_TRUE(p.disableUrlScheme);
    EXPECT_TRUE(p.blockedExportFormats.empty());
    // The user's DWORD 0 no longer counts once the machine key exists, so the check is back at its
    // default.
    EXPECT_TRUE(p.forcePrivacyCheckBeforeExport);
    // The 10 is stored as a QWORD, and the limit is taken only from a DWORD.
    EXPECT_EQ(p.maxStepsPerSession, std::nullopt);

    // A machine file that cannot be read counts as no key there.
    std::ofstream(files.machine_hive) << "{";
    // Opening the stream truncated the machine file, leaving incomplete JSON. The user file is
    // unchanged since the first lookup, so its list comes back.
    EXPECT_EQ(lookup_enforced_policy(registry).blockedExportFormats, (std::vector<std::string>{"pdf", "docx"}));
}

}  // namespace
}  // namespace zv::policy
