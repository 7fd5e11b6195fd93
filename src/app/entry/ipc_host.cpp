// zentrovale-ipc-host: the application's start-up, state and dispatcher over standard input and
// output, for tests and scripts.
#include <iostream>

#include "app/linux_main.hpp"
#include "platform/linux/headless_shell.hpp"

int main(int argc, char** argv) {
    zv::platform::HeadlessShell shell(std::cin, std::cout);
    zv::platform::MemoryClipboard clipboard;
    return zv::app::run_on_linux(shell, clipboard, argc, argv);
}
