#pragma once
// The process entry on Linux: the real platform services and the headless IPC host as the shell,
// reading calls from standard input and answering on standard output.

namespace zv::app {

int run_with_headless_host(int argc, char** argv);

}  // namespace zv::app
