#pragma once
// The window shell: one GTK window "main" holding a WebKitGTK web view. The embedded front-end
// files are served through the application's own URI scheme under the page's content security
// policy; calls come from the page through a script message handler that answers each one; events
// are delivered by running script in the page on the GTK main thread, whichever thread emits them.
// Navigation to any other origin is refused, and only the application's own page may call.

#include "platform/shell.hpp"

namespace zv::platform {

class WebKitShell final : public Shell {
public:
    // Fails without a display; otherwise runs until the window is closed.
    Result<void, std::string> run(AppContext context) override;
};

}  // namespace zv::platform
