#pragma once
// Documents that show a masked picture: the steps that show it lose the addresses and numbers of
// what they took from the screen and the keyboard, as the masked step does, and a document taken
// before a mask (the editor's, from its edit history) takes the mask when it is saved, so that no
// store brings back what a mask hid.

#include <string_view>

#include "model/guide.hpp"
#include "storage/open_vault.hpp"

namespace zv::commands {

// Masks the screen texts of every step and sub-step of `guide` that shows the capture file `picture`
// (see mask_screen_texts). Whether anything changed.
bool mask_texts_showing(model::GuideDocument& guide, std::string_view picture);

// Each capture of `document` that names its picture with the hash it had before a mask takes the mask
// as the vault holds it now: the picture's hash and its masked findings, as the stored guide, or else
// another stored document showing the picture as it stands, has them; and its step's screen texts
// are masked. A picture that cannot be read leaves its captures as they are.
void follow_masks_since(const storage::OpenVault& vault, model::GuideDocument& document);

}  // namespace zv::commands
