#pragma once
// The pictures of an import, written encrypted into a staging folder of the vault and moved among
// the captures only once the import is ready to store its guide. A failed import removes what it
// staged or moved; a process that dies while importing leaves a staging folder and, once it has
// moved pictures, a change record, by which the next opening of the vault removes them all. So no
// import leaves pictures that no guide names.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/guide.hpp"
#include "platform/clock.hpp"
#include "storage/open_vault.hpp"
#include "storage/vault_error.hpp"
#include "util/file_lock.hpp"
#include "util/result.hpp"

namespace zv::storage {

class StagedCaptures {
public:
    // A fresh staging folder, locked while this object lives so that no other process on the same
    // vault takes it for abandoned. Io, or NotInitialized for a vault without its master key.
    static Result<StagedCaptures, VaultError> begin(const OpenVault& vault);

    StagedCaptures(StagedCaptures&& other) noexcept;
    StagedCaptures& operator=(StagedCaptures&&) = delete;
    // Removes the staging folder and, unless kept, every picture published from it.
    ~StagedCaptures();

    // Encrypts the picture and writes it under the capture file `image_name` will be read from.
    Result<void, VaultError> store(std::string_view image_name, std::span<const std::uint8_t> bytes);

    // The capture files the staged pictures go to, by their names in "captures".
    std::vector<std::string> capture_files() const;

    // Moves every staged picture among the captures. Io.
    Result<void, VaultError> publish();

    // The published pictures stay: their guide is stored.
    void keep() { kept_ = true; }
    // Removes the published pictures now, unless kept.
    void withdraw();

private:
    StagedCaptures(const OpenVault& vault, std::filesystem::path folder, util::FileLock lock)
        : vault_(&vault), folder_(std::move(folder)), lock_(std::move(lock)) {}

    const OpenVault* vault_;
    std::filesystem::path folder_;
    util::FileLock lock_;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> staged_;  // staged file, capture file
    std::size_t published_ = 0;
    bool kept_ = false;
};

// Publishes the staged pictures and stores the new guide that names them; on failure neither stays.
// A process that dies meanwhile leaves a change record (see change_records.hpp), by which the next
// opening of the vault removes the published pictures unless the guide was stored.
Result<void, VaultError> store_guide_with_captures(StagedCaptures& staged, const OpenVault& vault,
                                                   const model::GuideDocument& guide, const platform::Clock& clock);

// Removes the staging folders of imports that ended without finishing (their process died): those
// whose lock no process holds. A folder without its lock file yet is one being begun, unless
// `vault_unused` says that no other process has the vault open. Failures are left for the next
// opening.
void remove_abandoned_staging(const std::filesystem::path& root, bool vault_unused);

}  // namespace zv::storage
