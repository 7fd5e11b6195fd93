#pragma once
// A guide out for translation as XLIFF, and the translated file back into the stored guide.

#include <string>

#include "commands/app_state.hpp"
#include "model/export_options.hpp"
#include "model/guide.hpp"
#include "util/result.hpp"

namespace zv::commands {

// Writes to `output_path` exactly as given (relative to the working folder, no folder created);
// the result names that path as received.
Result<model::ExportResult, std::string> export_xliff(AppState& state, std::string guide_id,
                                                      std::string target_language, std::string output_path,
                                                      std::string privacy_check_token);

// Applies the file to the stored guide and stores it with a new update time. The vault stays locked
// from loading to storing, so a step recorded meanwhile is not overwritten.
Result<model::GuideDocument, std::string> import_xliff(AppState& state, std::string guide_id, std::string file_path);

}  // namespace zv::commands
