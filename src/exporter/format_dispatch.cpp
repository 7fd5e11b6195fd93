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
    std::string_view extension;  // of the file or folder the export is named by
    FormatWriter write;
};

// Every export format the application knows. Adding a writer means naming it here.
constexpr std::array<FormatEntry, 16> kFormats = {{
    {kPdfFormat, "pdf", write_pdf_export},
    {kDocxFormat, "docx", write_docx_export},
    {"xlsx", "xlsx", write_xlsx_export},
    {"pptx", "pptx", write_pptx_export},
    {"gif", "gif", write_gif_export},
    {kHtmlFormat, "html", write_html_export},
    {kMarkdownFormat, "md", write_markdown_export},
    {"html_demo", "html", write_demo_html_export},
    {kSharedPackageFormat, "zvale", write_shared_package},
    {"problem_report_zip", "zip", write_problem_report_zip},
    {"scorm_1_2", "zip", write_scorm_export<ScormVersion::Scorm12>},
    {"scorm_2004", "zip", write_scorm_export<ScormVersion::Scorm2004>},
    {kXliffFormat, "xliff", write_xliff_export},
    {"png", "png", write_png_set},
    {"jpeg", "jpeg", write_jpeg_set},
    {"json", "json", write_json_folder},
}};

const FormatEntry* find_format(std::string_view format) {
    for (const auto& entry : kFormats) {
        if (entry.format == format) return &entry;
    }
    return nullptr;
}

}  // namespace

FormatWriter format_writer(std::string_view format) {
    const auto* entry = find_format(format);
    return entry ? entry->write : nullptr;
}

std::optional<std::string_view> format_extension(std::string_view format) {
    const auto* entry = find_format(format);
    if (!entry) return std::nullopt;
    return entry->extension;
}

ExportOutcome dispatch_export(bool show_standard_caption, std::optional<CaptionMap> captions, const ExportJob& job) {
    const ExportStateScope state(std::move(captions), !show_standard_caption);
    const FormatWriter write = format_writer(job.format);
    if (!write) return unexpected(ExportError::unsupported_format(job.format));
    return write(job);
}

}  // namespace zv::exporter
