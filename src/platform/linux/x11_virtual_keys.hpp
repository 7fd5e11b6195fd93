#pragma once
// X key symbols as virtual-key codes.

#include <cstdint>

namespace zv::platform {

// The virtual-key code of a key whose unshifted symbol is `keysym` (lower-case letters and the
// digits of the main row for the letter and digit keys); virtual_key::kOther for a key without one.
std::uint32_t virtual_key_of_keysym(unsigned long keysym);

}  // namespace zv::platform
