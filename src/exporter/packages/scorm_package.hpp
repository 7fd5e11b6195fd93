#pragma once
// The click-through demo packed as a SCORM 1.2 or SCORM 2004 (3rd Edition) course: a ZIP file
// holding "imsmanifest.xml" and then "index.html", the demo page with a script that talks to the
// learning-management system's API when the page runs inside one.

#include <cstdint>
#include <string>
#include <string_view>

#include "exporter/export_context.hpp"
#include "exporter/export_error.hpp"
#include "exporter/html/html_page.hpp"
#include "model/guide.hpp"
#include "util/result.hpp"

namespace zv::exporter {

enum class ScormVersion { Scorm12, Scorm2004 };

// The content-packaging manifest of a course of one page; `title` and `guide_id` are escaped here.
std::string build_scorm_manifest(std::string_view title, std::string_view guide_id, ScormVersion version);

// The demo page with the LMS script put before its "</body>". With `practice` the page opens in
// practice mode. The script reports a score and completion when the learner passes the last step,
// and ends the LMS session once when the page goes away.
std::string render_scorm_page(const model::GuideDocument& guide, const StoredPictures& pictures, ScormVersion version,
                              bool practice, const RenderContext& render);

// The same page handed to `emit` in pieces as it is made; stops when `emit` returns false.
void write_scorm_page(const PagePieces& emit, const model::GuideDocument& guide, const StoredPictures& pictures,
                      ScormVersion version, bool practice, const RenderContext& render);

// Writes the package to `output_path`, the page into its entry as it is made; the size of the
// written file, 0 when it cannot be read.
Result<std::uint64_t, ExportError> export_scorm_package(const model::GuideDocument& guide,
                                                        const StoredPictures& pictures, const std::string& output_path,
                                                        ScormVersion version, bool practice,
                                                        const RenderContext& render);

}  // namespace zv::exporter
