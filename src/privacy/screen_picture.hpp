#pragma once
// A screen picture made easy to read for the privacy scan: every text dark on a white ground,
// whatever colours the screen drew it in. Light text on a selection, a dark title bar or a button
// is turned dark, and every ground, light or dark, white: the recogniser then reads it as it reads
// dark text on white. The lines under links, between the rows and columns of tables and around
// fields are taken away, where no letter crosses them.

#include "image/rgba_image.hpp"

namespace zv::privacy {

// Grey and opaque, the size of `screen`.
image::RgbaImage text_dark_on_white(const image::RgbaImage& screen);

}  // namespace zv::privacy
