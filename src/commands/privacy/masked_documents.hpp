#pragma once
// Documents that show a masked picture: the steps that show it lose the addresses and numbers of
// what they took from the screen and the keyboard, as the masked step does.

#include <string_view>

#include "model/guide.hpp"

namespace zv::commands {

// Masks the screen texts of every step and sub-step of `guide` that shows the capture file `picture`
// (see mask_screen_texts). Whether anything changed.
bool mask_texts_showing(model::GuideDocument& guide, std::string_view picture);

}  // namespace zv::commands
