/*
 * Finds the job's format by id and calls its table entry's writer, or returns an
 * unsupported-format error.
 */
#include "exporter/format_dispatch.hpp"

#include "exporter/export_formats.hpp"

namespace zv::exporter {

ExportOutcome dispatch_export(const ExportJob& job) {
    const auto* format = find_export_format(job.format);
    if (!format) return unexpected(ExportError::unsupported_format(job.format));
    return format->write(job);
}

}  // namespace zv::exporter
