#include "commands/system/credits.hpp"

namespace zv::commands {

std::vector<model::CreditEntry> get_third_party_licenses() {
    return {
        {"React", "MIT", "UI Framework"},
        {"react-konva", "MIT", "Annotation Canvas"},
        {"libxlsxwriter", "BSD-2-Clause", "Excel (.xlsx) Export"},
        // The Word writer is our own; the ZIP container under it is libzip.
        {"libzip", "BSD-3-Clause", "Word (.docx) Export"},
        {"libqrencode", "LGPL-2.1-or-later", "Offline QR Code SVG"},
        // PNG, JPEG and GIF each have their own library; the blur is our own code.
        {"libpng, libjpeg-turbo, giflib", "libpng-2.0 / IJG AND BSD-3-Clause AND Zlib / MIT",
         "Image Processing, GIF & Blur"},
    };
}

}  // namespace zv::commands
