#pragma once
// The process entry on Linux: the real platform services with the given shell and clipboard, the
// window with the desktop's clipboard or the headless IPC host with one in memory.

#include "platform/clipboard.hpp"
#include "platform/shell.hpp"

namespace zv::app {

int run_on_linux(platform::Shell& shell, platform::Clipboard& clipboard, int argc, char** argv);

}  // namespace zv::app
