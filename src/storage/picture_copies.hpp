#pragma once
// The stored documents that name a picture: the guide files, the revisions of every guide and the
// recovery copy. When a picture changes in place (a mask), each of them follows: it is written back
// where it stands, so that a revision keeps its name, and with it its place and date in the revision
// list, and a guide its place in the library, its entry taking the guide's new search text.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "model/guide.hpp"
#include "storage/open_vault.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::storage {

struct PictureCopy {
    enum class Kind { Guide, Revision, RecoveryCopy };
    std::filesystem::path file;
    Kind kind = Kind::Revision;
    model::GuideDocument guide;
};

// The documents that name the capture file `picture` (a name in "captures"). One that cannot be
// decrypted or read as a guide names nothing, and so does a guide file that holds another guide than
// its name stands for; one that cannot be read from the disk, or a folder that cannot be listed,
// fails with Io.
Result<std::vector<PictureCopy>, VaultError> find_picture_copies(const OpenVault& vault, std::string_view picture);

// Brings `copies` of `picture` up to the store of the guide `guide_id` since they were found: its
// guide file, now the stored guide, is no copy any more; its revisions are those that stand now, the
// version that storing archived included. Io as find_picture_copies.
Result<void, VaultError> follow_stored_guide(const OpenVault& vault, std::vector<PictureCopy>& copies,
                                             std::string_view picture, std::string_view guide_id);

// A change of a copy's guide; whether it changed anything.
using CopyChange = std::function<bool(model::GuideDocument&)>;

// Writes back each of `copies` that `change` changes, stopping at the first failure (Io, Crypto,
// Json). A guide's index entry follows its new text; a process that dies in between leaves the
// change record by which the next opening of the vault makes it follow. `crash_place` names the
// place after each write.
Result<void, VaultError> rewrite_changed_copies(const OpenVault& vault, std::vector<PictureCopy>& copies,
                                                const CopyChange& change, std::string_view crash_place);

// The first capture of `guide` that shows the capture file `picture`, with the hash `sha256` when one
// is given; none when there is no such capture.
const model::CaptureItem* capture_showing(const model::GuideDocument& guide, std::string_view picture,
                                          std::optional<std::string_view> sha256 = std::nullopt);

// Every capture of `guide` that names `picture` follows `masked`, a capture showing the picture
// with its masks (see model::follow_masked_picture). Whether the guide changed.
bool follow_masked_capture(model::GuideDocument& guide, std::string_view picture, const model::CaptureItem& masked);

}  // namespace zv::storage
