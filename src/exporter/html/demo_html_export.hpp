#pragma once
// The "html_demo" export: the click-through demo page written to the output file as it is made.

#include "exporter/format_dispatch.hpp"

namespace zv::exporter {

ExportOutcome write_demo_html_export(const ExportJob& job);

}  // namespace zv::exporter
