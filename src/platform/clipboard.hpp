#pragma once
// The system clipboard, written with one document in two forms at once: formatted HTML and plain
// text. Each system takes the forms it knows: the "HTML Format" block on Windows, the HTML fragment
// and the text as UTF-8 targets of a GTK clipboard.

#include <mutex>
#include <optional>
#include <string>

#include "util/result.hpp"

namespace zv::platform {

struct ClipboardContent {
    std::string html_format;    // the HTML clipboard document with its byte-offset header
    std::string html_fragment;  // the HTML itself
    std::string plain_text;     // UTF-8
    bool operator==(const ClipboardContent&) const = default;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces what the clipboard holds; fails with the system's description when it cannot be opened.
    virtual Result<void, std::string> place(ClipboardContent content) = 0;
};

// The clipboard of a process without a window (the headless host and tests): it keeps the last
// copy in memory, where it can be read back.
class MemoryClipboard final : public Clipboard {
public:
    Result<void, std::string> place(ClipboardContent content) override {
        const std::lock_guard lock(mutex_);
        last_ = std::move(content);
        return {};
    }
    std::optional<ClipboardContent> last() const {
        const std::lock_guard lock(mutex_);
        return last_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<ClipboardContent> last_;
};

}  // namespace zv::platform
