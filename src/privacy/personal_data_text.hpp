#pragma once
// Personal data in text read from a picture, replaced by a mark: a step sentence that takes a label
// from a capture never carries an address or a number that a mask hides in the picture.

#include <string>
#include <string_view>

namespace zv::privacy {

// `text` with every address or number that detection finds among its words replaced by the mask
// mark, white space inside it included; everything else as it was. The words are those between
// white space, read as one line of a picture in which each character takes the same room.
std::string mask_personal_data_in_text(std::string_view text);

// The same for a label read from a picture, which may have been cut short with the ellipsis: the
// word cut there is masked too when it holds an at sign, as the beginning of an address does.
std::string mask_personal_data_in_label(std::string_view label);

}  // namespace zv::privacy
