#pragma once
// Bringing outside material into the library as new guides: a shared package, a folder of pictures,
// a step-recorder recording.

#include <optional>
#include <string>

#include "commands/app_state.hpp"
#include "importer/import_error.hpp"
#include "model/guide.hpp"
#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::commands {

// The answer of an import command: the stored guide, or the import's failure as the user reads it.
Result<model::GuideDocument, std::string> import_answer(Result<model::GuideDocument, importer::ImportError> imported);

// The vault stays locked for the whole import.
Result<model::GuideDocument, std::string> import_zvale_file(AppState& state, std::string file_path,
                                                            std::optional<util::WipingBuffer> password);

// A folder of pictures as a new how-to guide, the vault locked for the whole import.
Result<model::GuideDocument, std::string> import_image_folder_cmd(AppState& state, std::string folder_path,
                                                                  std::string title, std::string language);

// A step-recorder recording as a new problem report, the vault locked for the whole import.
Result<model::GuideDocument, std::string> import_psr_archive_cmd(AppState& state, std::string file_path,
                                                                 std::string language);

}  // namespace zv::commands
