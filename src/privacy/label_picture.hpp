#pragma once
// A control's picture made easy to read for text recognition: its text dark on white at a size the
// recogniser reads well, without the control's border, separators, check mark, radio dot or icon,
// which the recogniser would otherwise take for letters.

#include <optional>

#include "image/rgba_image.hpp"

namespace zv::privacy {

struct LabelPicture {
    zv::image::RgbaImage image;  // grey, opaque
    bool single_line = false;  // the text stands on one line
};

// None when nothing in the picture stands out from its background but what is left out.
std::optional<LabelPicture> prepare_label_picture(const zv::image::RgbaImage& area);

}  // namespace zv::privacy
