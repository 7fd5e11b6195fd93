#pragma once
// The error of the package, step-recorder and image-folder imports.

#include <string>

namespace zv::importer {

enum class ImportErrorKind {
    Failed,             // the message says what
    UnsupportedFormat,  // a kind of file or guide this import does not take
};

struct ImportError {
    ImportErrorKind kind;
    std::string message;

    static ImportError failed(std::string message) { return {ImportErrorKind::Failed, std::move(message)}; }
    static ImportError unsupported_format() { return {ImportErrorKind::UnsupportedFormat, {}}; }
    bool operator==(const ImportError&) const = default;
};

}  // namespace zv::importer
