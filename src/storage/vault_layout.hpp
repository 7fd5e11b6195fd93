#pragma once
// Names of the entries in the vault root.

#include <string_view>

namespace zv::storage::layout {

inline constexpr std::string_view kGuidesDir = "guides";
inline constexpr std::string_view kCapturesDir = "captures";
inline constexpr std::string_view kRevisionsDir = "revisions";
inline constexpr std::string_view kHandbooksDir = "handbooks";
inline constexpr std::string_view kLibraryIndexFile = "library.index.enc";
inline constexpr std::string_view kRecoverySessionFile = "recovery_session.enc";
inline constexpr std::string_view kDpapiKeyFile = "master.key.dpapi";
inline constexpr std::string_view kRecoveryKeyFile = "master.key.recovery";
// Locked by a process while it reads, changes and writes back a file shared by every process.
inline constexpr std::string_view kLockFile = "vault.lock";
// Locked shared by every process that has the vault open (see vault_presence.hpp).
inline constexpr std::string_view kOpenLockFile = "vault.open.lock";

// Suffixes appended to sanitised names.
inline constexpr std::string_view kJsonFileSuffix = ".json.enc";
inline constexpr std::string_view kCaptureFileSuffix = ".enc";

// Beside the executable: either entry selects portable mode.
inline constexpr std::string_view kPortableMarker = "portable.flag";
inline constexpr std::string_view kPortableVaultDir = "vault";

// Below the installed base folder.
inline constexpr std::string_view kAppDir = "Zentrovale";
inline constexpr std::string_view kInstalledVaultDir = "vault";

}  // namespace zv::storage::layout
