#pragma once
// The application context: the fixed description of the application (identity, the window
// "main", the page's policy and permissions) together with the embedded front-end files that the
// shell serves into it.

#include "platform/front_end_assets.hpp"
#include "platform/shell.hpp"

namespace zv::app {

platform::AppContext build_app_context(const platform::FrontEndAssets& assets);

}  // namespace zv::app
