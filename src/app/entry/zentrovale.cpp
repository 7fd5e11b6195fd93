// The application: its window on WebKitGTK.
#include "app/linux_main.hpp"
#include "platform/linux/webkit/webkit_shell.hpp"

int main(int argc, char** argv) {
    zv::platform::WebKitShell shell;
    return zv::app::run_on_linux(shell, argc, argv);
}
