/*
 * Turns an X key symbol into a virtual-key code by searching two constant tables: first the runs
 * of consecutive symbols, then the single ones. A symbol found in neither gives kOther. The lookup
 * keeps no state and needs no display connection.
 */
#include "platform/linux/x11_virtual_keys.hpp"

#define XK_MISCELLANY
#define XK_LATIN1
#define XK_XKB_KEYS
#include <X11/keysymdef.h>

#include "platform/input_hooks.hpp"

namespace zv::platform {

namespace {

struct KeyRange {
    unsigned long first_keysym;
    unsigned long last_keysym;
    std::uint32_t first_code;
};

// Runs of consecutive symbols that map onto consecutive codes.
constexpr KeyRange kKeyRanges[] = {
    {XK_a, XK_z, virtual_key::kA},     {XK_A, XK_Z, virtual_key::kA},
    {XK_0, XK_9, virtual_key::k0},     {XK_KP_0, XK_KP_9, virtual_key::kNumpad0},
    {XK_F1, XK_F12, virtual_key::kF1},
};

struct KeyPair {
    unsigned long keysym;
    std::uint32_t code;
};

// Left and right Shift, Control and Alt share one code each, and Meta counts as Alt, so the side
// is lost; the Super keys keep theirs.
constexpr KeyPair kSingleKeys[] = {
    {XK_BackSpace, virtual_key::kBackspace}, {XK_Tab, virtual_key::kTab},
    {XK_ISO_Left_Tab, virtual_key::kTab},    {XK_Return, virtual_key::kReturn},
    {XK_KP_Enter, virtual_key::kReturn},     {XK_Escape, virtual_key::kEscape},
    {XK_space, virtual_key::kSpace},         {XK_Shift_L, virtual_key::kShift},
    {XK_Shift_R, virtual_key::kShift},       {XK_Control_L, virtual_key::kControl},
    {XK_Control_R, virtual_key::kControl},   {XK_Alt_L, virtual_key::kAlt},
    {XK_Alt_R, virtual_key::kAlt},           {XK_Meta_L, virtual_key::kAlt},
    {XK_Meta_R, virtual_key::kAlt},          {XK_Super_L, virtual_key::kLeftWin},
    {XK_Super_R, virtual_key::kRightWin},
};

}  // namespace

std::uint32_t virtual_key_of_keysym(unsigned long keysym) {
    for (const auto& range : kKeyRanges) {
        if (keysym >= range.first_keysym && keysym <= range.last_keysym) {
            // The distance into the run carries over to the code: XK_F3 lies 2 past XK_F1 and
            // gives kF1 + 2. A run therefore needs codes without gaps.
            return range.first_code + static_cast<std::uint32_t>(keysym - range.first_keysym);
        }
    }
    for (const auto& pair : kSingleKeys) {
        if (pair.keysym == keysym) return pair.code;
    }
    return virtual_key::kOther;
}

}  // namespace zv::platform
