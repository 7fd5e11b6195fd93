#pragma once
// The files built into the program: the front end, and the window icon "/zentrovale.png". Their
// definitions are generated when the program is built (tools/embed_files.cpp).

#include "platform/front_end_assets.hpp"

namespace zv::app {

const platform::FrontEndAssets& embedded_front_end();
const platform::FrontEndAssets& embedded_icon();

inline constexpr std::string_view kIconPath = "/zentrovale.png";

}  // namespace zv::app
