#include "exporter/format_dispatch.hpp"

#include <utility>

#include "exporter/export_formats.hpp"

namespace zv::exporter {

ExportOutcome dispatch_export(bool show_standard_caption, std::optional<CaptionMap> captions, const ExportJob& job) {
    const ExportStateScope state(std::move(captions), !show_standard_caption);
    const auto* format = find_export_format(job.format);
    if (!format) return unexpected(ExportError::unsupported_format(job.format));
    return format->write(job);
}

}  // namespace zv::exporter
