#pragma once
// The application context: the fixed description of the application (identity, the window
// "main") together with the embedded front-end files that the shell serves into it.

#include <string>
#include <vector>

#include "platform/shell.hpp"

namespace zv::app {

// The front-end files built into the program and the script hashes of its pages.
struct EmbeddedAssets {
    std::vector<platform::EmbeddedFile> files;
    std::vector<std::string> csp_script_hashes;
};

platform::AppContext build_application_context(EmbeddedAssets assets);

}  // namespace zv::app
