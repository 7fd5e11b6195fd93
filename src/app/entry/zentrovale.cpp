// The application. Until the window shell is part of the build, it runs with the headless host.
#include <iostream>

#include "app/linux_main.hpp"
#include "platform/linux/headless_shell.hpp"

int main(int argc, char** argv) {
    zv::platform::HeadlessShell shell(std::cin, std::cout);
    return zv::app::run_on_linux(shell, argc, argv);
}
