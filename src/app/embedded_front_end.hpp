#pragma once
// The front-end files built into the program. Its definition is generated from the front-end
// build when the program is built (tools/embed_front_end.cpp).

#include "platform/front_end_assets.hpp"

namespace zv::app {

const platform::FrontEndAssets& embedded_front_end();

}  // namespace zv::app
