#pragma once
// The shared package (".zvale": the guide document with its stored pictures, for another library
// to import) and the problem-report ZIP (the same guide and page for a help desk, pictures as the
// exports show them, the report's ticket, description and machine, optionally event logs).

#include <cstdint>
#include <string>
#include <string_view>

#include "exporter/format_dispatch.hpp"

namespace zv::exporter {

enum class PackageMode { SharedPackage, ProblemReport };

// Writes the archive to `output_path`: "guide.json", "index.html" (`page_html` as given), in a
// report "problem_report.json" and, when asked for and given, "event_logs.json", then the pictures
// that the captures of the top-level steps name and `pictures` holds. A shared package holds each
// picture file once, as stored, however many captures name it. A report holds each capture's
// picture rendered with `render` as the exports show it: captures of one file that draw alike share
// its entry, and a capture that draws it otherwise gets an entry of its own, which the report's
// "guide.json" names as its picture.
// Every entry is encrypted with the options' password, blanks included, when it is more than white
// space. Returns the file's size.
// The archive goes to its file as it is written; a failed one leaves no file (see write_zip_output).
Result<std::uint64_t, ExportError> write_zip_package(const model::GuideDocument& guide, const StoredPictures& pictures,
                                                     const std::string& output_path, std::string_view page_html,
                                                     PackageMode mode, const model::ExportOptions& options,
                                                     const RenderContext& render);

// The "zvale" and "problem_report_zip" exports, with the guide's page as the HTML export renders it.
ExportOutcome write_shared_package(const ExportJob& job);
ExportOutcome write_problem_report_zip(const ExportJob& job);

}  // namespace zv::exporter
