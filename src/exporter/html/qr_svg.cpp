/*
 * Encodes a text with libqrencode and draws the result as one SVG path on a white square.
 * render_qr_svg() trims the text, has the code made, picks a whole number of pixels per module and
 * appends one closed square per dark module. An empty text or a failed encoding gives an
 * ExportError in place of a picture.
 */
#include "exporter/html/qr_svg.hpp"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include "exporter/export_texts.hpp"
#include "util/unicode_text.hpp"

namespace zv::exporter {
namespace {

constexpr int kQuietZoneModules = 4;
constexpr int kMinPictureSize = 140;
constexpr int kAnyVersion = 0;  // the smallest that holds the data

struct QrCodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
using QrCodePtr = std::unique_ptr<QRcode, QrCodeFree>;

std::string generator_failure(int error) {
    if (error == ERANGE) return "data too large for any QR version at level M";
    return std::generic_category().message(error);
}

// h and v draw relative to the current point, H and V go back to absolute coordinates, which
// closes the square: x 20, y 20 and size 5 give "M20 20h5v5H20V20".
void append_module(std::string& path, int x, int y, const std::string& size) {
    const auto sx = std::to_string(x);
    const auto sy = std::to_string(y);
    path.append("M").append(sx).append(" ").append(sy);
    path.append("h").append(size).append("v").append(size);
    path.append("H").append(sx).append("V").append(sy);
}

}  // namespace

Result<std::string, ExportError> render_qr_svg(std::string_view text) {
    const auto data = util::trim_unicode_whitespace(text);
    if (data.empty()) return unexpected(ExportError::output_failed(std::string(texts::kQrTextEmpty)));
    // Encoded as bytes, so that any text (a NUL included) is taken whole.
    errno = 0;
    // errno was cleared just before, so that a failure does not report a value left by an earlier
    // call.
    const QrCodePtr code(QRcode_encodeData(
        static_cast<int>(data.size()), reinterpret_cast<const unsigned char*>(data.data()), kAnyVersion, QR_ECLEVEL_M));
    if (!code)
        return unexpected(ExportError::output_failed(std::string(texts::kQrFailedPrefix) + generator_failure(errno)));

    const int modules = code->width;
    const int span = modules + 2 * kQuietZoneModules;
    // Rounds up, so that the picture reaches the minimum size: 21 modules give a span of 29, (140
    // + 28) / 29 = 5 pixels per module and a width of 145.
    const int module_size = std::max(1, (kMinPictureSize + span - 1) / span);
    const auto size = std::to_string(span * module_size);
    const auto module_text = std::to_string(module_size);

    std::string svg = "<?xml version=\"1.0\" standalone=\"yes\"?>";
    svg.append("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"").append(size);
    svg.append("\" height=\"").append(size).append("\" viewBox=\"0 0 ").append(size).append(" ").append(size);
    svg.append("\" shape-rendering=\"crispEdges\"><rect x=\"0\" y=\"0\" width=\"").append(size);
    svg.append("\" height=\"").append(size).append("\" fill=\"#ffffff\"/><path fill=\"#0f172a\" d=\"");
    for (int row = 0; row < modules; ++row) {
        for (int column = 0; column < modules; ++column) {
            // Only the lowest bit tells dark from light; the other bits describe the module's
            // role.
            if ((code->data[row * modules + column] & 1) == 0) continue;
            append_module(svg, (column + kQuietZoneModules) * module_size, (row + kQuietZoneModules) * module_size,
                          module_text);
        }
    }
    svg.append("\"/></svg>");
    return svg;
}

}  // namespace zv::exporter
