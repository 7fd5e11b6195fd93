#pragma once
// The process entry on Linux: the real platform services with the given shell, the window or
// the headless IPC host.

#include "platform/shell.hpp"

namespace zv::app {

int run_on_linux(platform::Shell& shell, int argc, char** argv);

}  // namespace zv::app
