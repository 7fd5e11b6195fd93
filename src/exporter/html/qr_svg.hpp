#pragma once
// A text as a QR code (level M, smallest version, 4-module quiet zone) drawn in SVG at least
// 140 pixels wide, dark #0f172a on white.

#include <string>
#include <string_view>

#include "exporter/export_error.hpp"
#include "util/result.hpp"

namespace zv::exporter {

// The trimmed text's UTF-8 bytes as a QR code. OutputFailed with "QRコードの文字列が空です" for a
// blank text, or "QRコード生成失敗: …" when no QR version holds it.
Result<std::string, ExportError> render_qr_svg(std::string_view text);

}  // namespace zv::exporter
