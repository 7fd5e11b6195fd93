#include "exporter/html/demo_html_export.hpp"

#include "exporter/html/demo_html.hpp"
#include "exporter/output_files.hpp"
#include "util/text_bytes.hpp"

namespace zv::exporter {

// The page goes into the file piece by piece as its steps are made, and is never held whole.
ExportOutcome write_demo_html_export(const ExportJob& job) {
    auto file = OutputFile::create(job.output_path);
    if (!file) return unexpected(std::move(file).error());
    Result<void, ExportError> written;
    std::uint64_t size = 0;
    const auto emit = [&](std::string_view piece) {
        written = file->write(util::text_bytes(piece));
        size += piece.size();
        return bool(written);
    };
    write_demo_html(emit, job.guide, job.pictures, job.render);
    if (!written) return unexpected(std::move(written).error());
    if (auto committed = file->commit(); !committed) return unexpected(std::move(committed).error());
    return model::ExportResult{job.output_path, size};
}

}  // namespace zv::exporter
