#pragma once
// Personal data in text read from the screen, replaced by a mark: a step's text that takes a label,
// a window's title or a control's name never carries an address or a number that a mask hides in
// the picture.

#include <string>
#include <string_view>
#include <vector>

namespace zv::privacy {

// `text` with every address or number that detection finds among its words replaced by the mask
// mark, white space inside it included, but not the separators ("-") at its ends; everything else as
// it was. The words are those between white space, read as one line of a picture in which each
// character takes the same room. A text cut short by the ellipsis ("…", by this program or by the
// one that showed it) may have cut an address or a number in two: what stands of it before the
// ellipsis is masked too, an address that holds its at sign from its first letter or digit, a
// number from its first digit.
std::string mask_personal_data_in_text(std::string_view text);

// The pieces of `text` that mask_personal_data_in_text replaces by the mark, in text order.
std::vector<std::string> personal_data_in_text(std::string_view text);

}  // namespace zv::privacy
