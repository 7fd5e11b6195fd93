#pragma once
// The "png" and "jpeg" exports: a folder with one finished picture per capture of every top-level
// step, named "step_001_1.png" by step number and capture position.

#include "exporter/format_dispatch.hpp"

namespace zv::exporter {

ExportOutcome write_png_set(const ExportJob& job);
ExportOutcome write_jpeg_set(const ExportJob& job);

}  // namespace zv::exporter
