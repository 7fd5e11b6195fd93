/*
 * Maps a format id to the functions that write it, through one table fixed at compile time. Each
 * row pairs the id with an export writer and, where there is one, a handbook writer; a null
 * pointer there means the format has no handbook form, so callers must test it before calling. The
 * SCORM rows use two instantiations of one template, which fixes the version in the function
 * pointer itself.
 */
#include "exporter/export_formats.hpp"

#include <array>

#include "exporter/handbook.hpp"
#include "exporter/html/demo_html_export.hpp"
#include "exporter/html/html_export.hpp"
#include "exporter/html/markdown.hpp"
#include "exporter/ooxml/docx_export.hpp"
#include "exporter/ooxml/pptx_export.hpp"
#include "exporter/ooxml/xlsx_export.hpp"
#include "exporter/packages/json_folder.hpp"
#include "exporter/packages/scorm_export.hpp"
#include "exporter/packages/xliff_export.hpp"
#include "exporter/packages/zip_package.hpp"
#include "exporter/pdf/pdf.hpp"
#include "exporter/picture/gif_export.hpp"
#include "exporter/picture/image_set.hpp"

namespace zv::exporter {
namespace {

// Adding a writer means naming it here. One row a line: the front end's test reads these rows.
constexpr std::array kExportFormats = {
    ExportFormat{"pdf", "pdf", write_pdf_export, write_pdf_handbook},
    ExportFormat{"docx", "docx", write_docx_export, write_docx_handbook},
    ExportFormat{"xlsx", "xlsx", write_xlsx_export, nullptr},
    ExportFormat{"pptx", "pptx", write_pptx_export, nullptr},
    ExportFormat{"gif", "gif", write_gif_export, nullptr},
    ExportFormat{"html", "html", write_html_export, write_html_handbook},
    ExportFormat{"markdown", "md", write_markdown_export, write_markdown_handbook},
    ExportFormat{"html_demo", "html", write_demo_html_export, nullptr},
    ExportFormat{"zvale", "zvale", write_shared_package, nullptr},
    ExportFormat{"problem_report_zip", "zip", write_problem_report_zip, nullptr},
    ExportFormat{"scorm_1_2", "zip", write_scorm_export<ScormVersion::Scorm12>, nullptr, true},
    ExportFormat{"scorm_2004", "zip", write_scorm_export<ScormVersion::Scorm2004>, nullptr, true},
    ExportFormat{"xliff", "xliff", write_xliff_export, nullptr},
    ExportFormat{"png", "png", write_png_set, nullptr},
    ExportFormat{"jpeg", "jpeg", write_jpeg_set, nullptr},
    ExportFormat{"json", "json", write_json_folder, nullptr},
};

}  // namespace

// Compares the whole id, case included, so "PDF" finds nothing. Ids must be unique, as the first
// match wins; the second column may repeat, as "zip" does. The pointer refers to the static table,
// stays valid for the whole run and is null for an unknown id.
const ExportFormat* find_export_format(std::string_view id) {
    for (const auto& format : kExportFormats) {
        if (format.id == id) return &format;
    }
    return nullptr;
}

}  // namespace zv::exporter
