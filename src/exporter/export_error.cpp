/*
 * Turns an error into its user-facing text; the detail is appended for the two prefixed kinds and
 * ignored for the others.
 */
#include "exporter/export_error.hpp"

#include "exporter/export_texts.hpp"

namespace zv::exporter {

std::string message(const ExportError& error) {
    switch (error.kind) {
        case ExportErrorKind::PrivacyCheckMissing: return std::string(texts::kPrivacyCheckMissing);
        case ExportErrorKind::TokenInvalid: return std::string(texts::kTokenInvalid);
        case ExportErrorKind::FormatForbidden: return std::string(texts::kFormatForbidden);
        case ExportErrorKind::UnsupportedFormat: return std::string(texts::kUnsupportedFormatPrefix) + error.detail;
        case ExportErrorKind::OutputFailed: return std::string(texts::kOutputFailedPrefix) + error.detail;
        case ExportErrorKind::PackagePasswordMissing: return std::string(texts::kPackagePasswordMissing);
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn about an unhandled new kind.
    return {};
}

}  // namespace zv::exporter
