#pragma once
// The "html" export: the guide's page written to the output file, with the flowchart box before
// the steps when the options ask for it.

#include "exporter/format_dispatch.hpp"

namespace zv::exporter {

ExportOutcome write_html_export(const ExportJob& job);

}  // namespace zv::exporter
