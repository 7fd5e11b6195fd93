#pragma once
// The desktop's clipboard, served by the window: a copy makes the window the owner of the CLIPBOARD
// selection with an HTML target and the UTF-8 text targets, and the window answers other programs'
// requests for them until another program copies or the window closes.

#include "platform/clipboard.hpp"

namespace zv::platform {

class GtkDesktopClipboard final : public Clipboard {
public:
    // Runs on the GTK main thread: directly when called there, otherwise handed over and waited
    // for. Fails when the selection cannot be owned or the main loop does not take the copy.
    Result<void, std::string> place(ClipboardContent content) override;
};

}  // namespace zv::platform
