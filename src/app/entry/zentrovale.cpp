// The application: its window on WebKitGTK.
#include "app/linux_main.hpp"
#include "platform/linux/webkit/gtk_desktop_clipboard.hpp"
#include "platform/linux/webkit/webkit_shell.hpp"

int main(int argc, char** argv) {
    // Both objects are locals of main, so they outlive run_on_linux, which takes them by
    // reference.
    zv::platform::WebKitShell shell;
    zv::platform::GtkDesktopClipboard clipboard;
    return zv::app::run_on_linux(shell, clipboard, argc, argv);
}
