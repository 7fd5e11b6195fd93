#pragma once
// What every writer is handed, and the run of the writer of a format id.

#include <string>
#include <string_view>

#include "exporter/export_context.hpp"
#include "exporter/export_error.hpp"
#include "model/export_options.hpp"
#include "model/guide.hpp"
#include "util/result.hpp"

namespace zv::exporter {

inline constexpr std::string_view kSharedPackageFormat = "zvale";
inline constexpr std::string_view kXliffFormat = "xliff";

// One export as the runner prepared it: the guide with the author override applied, and the
// options whose absence the runner has already resolved.
struct ExportJob {
    std::string_view format;
    const model::GuideDocument& guide;
    const StoredPictures& pictures;
    const std::string& output_path;
    const model::ExportOptions& options;
    bool include_timestamps = false;
    std::string_view layout;
    RenderContext render;
};

using ExportOutcome = Result<model::ExportResult, ExportError>;
using FormatWriter = ExportOutcome (*)(const ExportJob& job);

// Runs the writer of `job.format` (ids are case-sensitive; an unknown id: UnsupportedFormat).
ExportOutcome dispatch_export(const ExportJob& job);

}  // namespace zv::exporter
