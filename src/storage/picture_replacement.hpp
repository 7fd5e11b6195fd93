#pragma once
// A picture put in the place of another wherever that one is shown, as masking does: in the guide
// and in every guide, revision and recovery copy that names its file (see picture_copies.hpp). The
// new picture is written under a staged name of its own; the documents that name the file take the
// change that must come first (a mask's texts), the guide's own file as it stands included, which
// storing the guide then archives as a revision; the guide is stored naming the target file with
// the new picture's hash; only then is the staged picture renamed over the target, and every
// document that names it takes the new hash and the masked findings. A process that dies on the way
// leaves its change record, by which the next opening of the vault settles the replacement from the
// guide file as it stands. So after a kill at any point the guide, the documents that name its
// picture and the picture agree: the picture is replaced exactly when the guide took the new hash,
// and then every document takes it too.

#include <cstdint>
#include <span>
#include <string_view>

#include "model/guide.hpp"
#include "platform/clock.hpp"
#include "storage/change_records.hpp"
#include "storage/open_vault.hpp"
#include "storage/picture_copies.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::storage {

// Stores `guide`, a capture of which names `image_name` with the hash of `picture`, and puts
// `picture` in the place of that image's file. Every document that names the file takes
// `change_copy` first (nothing when it is empty), then, once the picture is in place, the hash and
// the masked findings of the guide's capture. Fails as store_guide does, with Io or Crypto when the staged
// picture cannot be written or renamed, or with the error of a copy that cannot be read or written;
// the stored guide, its copies and the picture agree all the same.
Result<void, VaultError> store_guide_with_replaced_picture(const OpenVault& vault, const model::GuideDocument& guide,
                                                           std::string_view image_name,
                                                           std::span<const std::uint8_t> picture,
                                                           const platform::Clock& clock,
                                                           const CopyChange& change_copy = {});

// Settles a replacement by the guide file `guide_file` (a name in "guides") as it stands: the staged
// picture takes the target's place when the guide names the target with the staged picture's hash,
// and is removed otherwise; the documents that name the target then take the hash and masked
// findings of the guide's capture, if the picture in place is the one it names. False when the guide file,
// the staged picture or a document could not be read, or the staged picture not renamed or removed,
// or a document not written: the replacement waits for a later opening.
bool settle_picture_replacement(const OpenVault& vault, std::string_view guide_file,
                                const PictureReplacement& replacement);

}  // namespace zv::storage
