#pragma once
// A picture put in the place of another wherever that one is shown, in the guide and in every
// revision that names its file, as masking does: the new picture is written under a staged name of
// its own, the guide is stored naming the target file with the new picture's hash, and only then is
// the staged picture renamed over the target. A process that dies on the way leaves its change
// record, by which the next opening of the vault settles the replacement from the guide file as it
// stands. So after a kill at any point the guide and the picture it names agree: the picture is
// replaced exactly when the guide took the new hash.

#include <cstdint>
#include <span>
#include <string_view>

#include "model/guide.hpp"
#include "platform/clock.hpp"
#include "storage/change_records.hpp"
#include "storage/open_vault.hpp"
#include "storage/vault_error.hpp"
#include "util/result.hpp"

namespace zv::storage {

// Stores `guide`, a capture of which names `image_name` with the hash of `picture`, and puts
// `picture` in the place of that image's file. Fails as store_guide does, or with Io or Crypto when
// the staged picture cannot be written or renamed; the stored guide and picture agree all the same.
Result<void, VaultError> store_guide_with_replaced_picture(const OpenVault& vault, const model::GuideDocument& guide,
                                                           std::string_view image_name,
                                                           std::span<const std::uint8_t> picture,
                                                           const platform::Clock& clock);

// Settles a replacement by the guide file `guide_file` (a name in "guides") as it stands: the staged
// picture takes the target's place when the guide names the target with the staged picture's hash,
// and is removed otherwise. False when the guide file or the staged picture could not be read, or
// the staged picture not renamed or removed: the replacement waits for a later opening.
bool settle_picture_replacement(const OpenVault& vault, std::string_view guide_file,
                                const PictureReplacement& replacement);

}  // namespace zv::storage
