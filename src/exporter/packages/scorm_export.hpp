#pragma once
// The "scorm_1_2" and "scorm_2004" exports: the package of that version, in practice mode unless
// the options turn it off.

#include "exporter/format_dispatch.hpp"
#include "exporter/packages/scorm_package.hpp"

namespace zv::exporter {

template <ScormVersion version>
ExportOutcome write_scorm_export(const ExportJob& job) {
    auto size = export_scorm_package(job.guide, job.pictures, job.output_path, version,
                                     model::scorm_practice_mode(job.options), job.render);
    if (!size) return unexpected(std::move(size).error());
    return model::ExportResult{job.output_path, *size};
}

}  // namespace zv::exporter
