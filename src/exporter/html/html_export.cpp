#include "exporter/html/html_export.hpp"

#include "exporter/html/flowchart_svg.hpp"
#include "exporter/html/html_page.hpp"
#include "exporter/output_files.hpp"
#include "exporter/writer_texts.hpp"
#include "util/text_bytes.hpp"

namespace zv::exporter {
namespace {

constexpr std::string_view kStepsRoot = "<div class=\"steps-root\">";
constexpr std::string_view kFlowchartBoxStart =
    "<div class=\"flowchart-box\" style=\"margin:16px 0;padding:14px;background:#fff;border:1px solid "
    "#cbd5e1;border-radius:12px\"><h2>";

// The flowchart box, which goes before the first steps root.
std::string flowchart_box(const model::GuideDocument& guide) {
    std::string box(kFlowchartBoxStart);
    box.append(texts::kHtmlFlowchartHeading).append("</h2>").append(render_flowchart_svg(guide).svg).append("</div>");
    return box;
}

// The page goes into the file piece by piece while the pictures are still being rendered, so that
// the file is nearly complete when the last picture is placed, and the page is never held whole.
class PageFile {
public:
    PageFile(OutputFile& file, std::string box) : file_(file), box_(std::move(box)) {}

    bool put(std::string_view piece) {
        if (!box_.empty()) {
            // The steps root opens in the first piece, after the page's head and header, which hold
            // only escaped text; a page without one gets no box.
            if (const auto at = piece.find(kStepsRoot); at != std::string_view::npos) {
                if (!write(piece.substr(0, at)) || !write(box_)) return false;
                piece.remove_prefix(at);
                box_.clear();
            }
        }
        return write(piece);
    }

    Result<void, ExportError> result() const { return written_; }
    std::uint64_t size() const { return size_; }

private:
    bool write(std::string_view bytes) {
        written_ = file_.write(util::text_bytes(bytes));
        size_ += bytes.size();
        return bool(written_);
    }

    OutputFile& file_;
    std::string box_;  // empty once placed, or when there is none
    Result<void, ExportError> written_;
    std::uint64_t size_ = 0;
};

}  // namespace

ExportOutcome write_html_export(const ExportJob& job) {
    auto file = OutputFile::create(job.output_path);
    if (!file) return unexpected(std::move(file).error());
    PageFile page(*file, model::includes_flowchart(job.options) ? flowchart_box(job.guide) : std::string());
    write_html_page([&page](std::string_view piece) { return page.put(piece); }, job.guide, job.pictures,
                    job.options.include_checkboxes, job.layout, job.include_timestamps, job.render);
    if (auto written = page.result(); !written) return unexpected(std::move(written).error());
    if (auto committed = file->commit(); !committed) return unexpected(std::move(committed).error());
    return model::ExportResult{job.output_path, page.size()};
}

}  // namespace zv::exporter
