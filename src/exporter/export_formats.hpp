#pragma once
// The export formats the application knows, in one table: each format's id, the extension its
// output is named by, its writer, and its handbook writer where a handbook may be written in it.
// The dispatcher, the export file names and the handbook export all look formats up here.

#include <string>
#include <string_view>
#include <vector>

#include "exporter/format_dispatch.hpp"
#include "model/handbook.hpp"

namespace zv::exporter {

// One handbook export: its guides in order, the pictures of their top-level steps' captures.
struct HandbookJob {
    const model::HandbookDocument& handbook;
    const std::vector<model::GuideDocument>& guides;
    const StoredPictures& pictures;
    const std::string& output_path;
    bool include_checkboxes = false;
    RenderContext render;
};

using HandbookWriter = ExportOutcome (*)(const HandbookJob& job);

struct ExportFormat {
    std::string_view id;
    // Of the file or folder (the picture sets, the JSON folder) the export is named by.
    std::string_view extension;
    FormatWriter write;
    // None: a handbook is never written in this format. Every format may go into a multilingual
    // bundle, whose files are ordinary guide exports.
    HandbookWriter write_handbook;
    // The default file name carries the format id after the guide's: the two SCORM packages share
    // their extension and would otherwise replace each other.
    bool named_by_format = false;
};

// The format of `id` (ids are case-sensitive); none for an id no writer knows.
const ExportFormat* find_export_format(std::string_view id);

}  // namespace zv::exporter
