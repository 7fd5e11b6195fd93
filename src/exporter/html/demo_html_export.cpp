#include "exporter/html/demo_html_export.hpp"

#include "exporter/html/demo_html.hpp"
#include "exporter/output_files.hpp"

namespace zv::exporter {

ExportOutcome write_demo_html_export(const ExportJob& job) {
    const auto page = render_demo_html(job.guide, job.pictures, job.render);
    if (auto written = write_output_file(job.output_path, page); !written)
        return unexpected(std::move(written).error());
    return model::ExportResult{job.output_path, page.size()};
}

}  // namespace zv::exporter
