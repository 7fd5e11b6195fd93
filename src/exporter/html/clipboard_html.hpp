#pragma once
// Steps copied to the clipboard as formatted HTML and as plain text.

#include <string>
#include <string_view>

#include "platform/clipboard.hpp"
#include "util/result.hpp"

namespace zv::exporter {

// The HTML clipboard document around `fragment`: a "Version:0.9" header with the ten-digit byte
// offsets of the HTML and of the fragment, CR LF line ends, the fragment between its markers.
std::string build_cf_html(std::string_view fragment);

// Places `html` and `plain_text` on the clipboard; fails with "クリップボードを開けませんでした: …".
Result<void, std::string> write_clipboard_html(platform::Clipboard& clipboard, std::string_view html,
                                               std::string_view plain_text);

}  // namespace zv::exporter
