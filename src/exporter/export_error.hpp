#pragma once
// The error of an export: a kind and, for an unsupported format or a failed output, the format id
// or the system's description of the failure.

#include <string>
#include <string_view>

namespace zv::exporter {

enum class ExportErrorKind {
    PrivacyCheckMissing,
    TokenInvalid,
    FormatForbidden,
    UnsupportedFormat,  // detail: the format id
    OutputFailed,       // detail: the system's description
    // A shared package the user asked to encrypt, without a usable password: it is never written
    // in the clear instead.
    PackagePasswordMissing,
};

struct ExportError {
    ExportErrorKind kind;
    std::string detail;

    static ExportError unsupported_format(std::string_view format) {
        return {ExportErrorKind::UnsupportedFormat, std::string(format)};
    }
    static ExportError output_failed(std::string description) {
        return {ExportErrorKind::OutputFailed, std::move(description)};
    }
    bool operator==(const ExportError&) const = default;
};

// The text the user sees.
std::string message(const ExportError& error);

}  // namespace zv::exporter
