#include "exporter/format_dispatch.hpp"

#include <array>
#include <utility>

#include "exporter/demo_html_export.hpp"
#include "exporter/docx_export.hpp"
#include "exporter/gif_export.hpp"
#include "exporter/html_export.hpp"
#include "exporter/image_set.hpp"
#include "exporter/json_folder.hpp"
#include "exporter/markdown.hpp"
#include "exporter/pdf.hpp"
#include "exporter/pptx_export.hpp"
#include "exporter/scorm_export.hpp"
#include "exporter/xliff_export.hpp"
#include "exporter/xlsx_export.hpp"
#include "exporter/zip_package.hpp"

namespace zv::exporter {
namespace {

struct FormatEntry {
    std::string_view format;
    FormatWriter write;  // none: this build has no writer for the format yet
};

// Every export format the application knows. Adding a writer means naming it here.
constexpr std::array<FormatEntry, 16> kFormatWriters = {{
    {kPdfFormat, write_pdf_export},
    {kDocxFormat, write_docx_export},
    {"xlsx", write_xlsx_export},
    {"pptx", write_pptx_export},
    {"gif", write_gif_export},
    {kHtmlFormat, write_html_export},
    {kMarkdownFormat, write_markdown_export},
    {"html_demo", write_demo_html_export},
    {kSharedPackageFormat, write_shared_package},
    {"problem_report_zip", write_problem_report_zip},
    {"scorm_1_2", write_scorm_export<ScormVersion::Scorm12>},
    {"scorm_2004", write_scorm_export<ScormVersion::Scorm2004>},
    {kXliffFormat, write_xliff_export},
    {"png", write_png_set},
    {"jpeg", write_jpeg_set},
    {"json", write_json_folder},
}};

}  // namespace

FormatWriter format_writer(std::string_view format) {
    for (const auto& entry : kFormatWriters) {
        if (entry.format == format) return entry.write;
    }
    return nullptr;
}

ExportOutcome dispatch_export(bool show_standard_caption, std::optional<CaptionMap> captions, const ExportJob& job) {
    const ExportStateScope state(std::move(captions), !show_standard_caption);
    const FormatWriter write = format_writer(job.format);
    if (!write) return unexpected(ExportError::unsupported_format(job.format));
    return write(job);
}

}  // namespace zv::exporter
