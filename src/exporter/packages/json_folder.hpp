#pragma once
// The "json" export: a folder with the guide document and its stored pictures, unrendered.

#include <string>

#include "exporter/format_dispatch.hpp"

namespace zv::exporter {

// The guide as its document JSON with two-space indentation.
std::string format_guide_json(const model::GuideDocument& guide);

// Writes "guide.json" and "images/<name>" for every stored picture into the folder `job.output_path`,
// all taking their names once every one is made (see OutputBatch); the result names "guide.json" and
// counts the bytes of every file written.
ExportOutcome write_json_folder(const ExportJob& job);

}  // namespace zv::exporter
