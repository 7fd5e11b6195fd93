#pragma once
// Guides in the vault: one encrypted file per guide, its earlier versions kept as revisions (the
// newest 20), and its summary in the library index. Every operation needs the master key and
// refuses with NotInitialized before touching the disk.

#include <string_view>
#include <vector>

#include "model/guide.hpp"
#include "model/library.hpp"
#include "platform/clock.hpp"
#include "storage/open_vault.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::storage {

// NotFound when the guide has no file; Io, Crypto, Json for one that cannot be read or holds
// another guide.
Result<model::GuideDocument, VaultError> load_guide(const OpenVault& vault, std::string_view guide_id);

// Whether the guide has a file.
bool guide_exists(const OpenVault& vault, std::string_view guide_id);

// Archives the current file of the guide as a revision (if there is one; archiving never fails the
// call), writes the guide and moves its index entry to the end of the index. No picture is removed:
// those that the revisions dropped beyond the kept number named are noted for later (see
// named_pictures.hpp). A guide holding a NaN or infinite number is refused with Json before anything
// is written.
Result<void, VaultError> store_guide(const OpenVault& vault, const model::GuideDocument& guide,
                                     const platform::Clock& clock);

// Deletes the guide file (Io on failure, then nothing else happens), its revisions (failure
// ignored), its index entries, and the pictures that it, its revisions or the notes of its saves
// named and no other guide, revision or recovery copy names. An id without a file is no error.
Result<void, VaultError> remove_guide(const OpenVault& vault, std::string_view guide_id);

// The readable revisions of the guide, newest first; unreadable ones, and those of another guide,
// are left out.
Result<std::vector<model::RevisionSummary>, VaultError> collect_guide_revisions(const OpenVault& vault,
                                                                                std::string_view guide_id);

// Stores the archived version as the current guide with a new update time (the replaced version
// becomes a revision in turn; the restored revision stays) and returns it. NotFound for an
// unknown revision, Json for a revision of another guide.
Result<model::GuideDocument, VaultError> restore_guide_from_revision(const OpenVault& vault, std::string_view guide_id,
                                                                     std::string_view revision_id,
                                                                     const platform::Clock& clock);

}  // namespace zv::storage
