#pragma once
// The library commands: the vault's first-run state, the guide list and search, and creating,
// loading, saving, deleting and restoring guides, each under the vault lock.

#include <string>
#include <vector>

#include "commands/app_state.hpp"
#include "model/command_results.hpp"
#include "model/guide.hpp"
#include "model/library.hpp"
#include "util/result.hpp"

namespace zv::commands {

// File checks only, so they answer on a locked vault too; all false without a vault.
model::AppInitState get_app_init_state(AppState& state);

// Newest update first (texts compared byte by byte, ties in index order); empty while locked.
Result<std::vector<model::GuideListItem>, std::string> list_guides(AppState& state);
Result<std::vector<model::GuideListItem>, std::string> search_guides(AppState& state, std::string query);

// Builds the guide before taking the vault lock and stores it only when the vault holds its key;
// without a vault, or while locked, the new guide is returned unstored.
Result<model::GuideDocument, std::string> create_guide(AppState& state, std::string title, model::GuideMode mode,
                                                       std::string language);

// Stamps the update time into the guide and stores it; answers {"updatedAt": the stored text}. A
// guide with a capture carrying more annotations than the limit is refused, naming the limit.
Result<model::TextMapResult, std::string> save_guide(AppState& state, model::GuideDocument guide);

Result<model::GuideDocument, std::string> get_guide(AppState& state, std::string guide_id);
Result<void, std::string> delete_guide(AppState& state, std::string guide_id);
Result<std::vector<model::RevisionSummary>, std::string> list_guide_revisions(AppState& state, std::string guide_id);
Result<model::GuideDocument, std::string> restore_guide_revision(AppState& state, std::string guide_id,
                                                                 std::string revision_id);
Result<std::string, std::string> get_capture_image_data_url(AppState& state, std::string image_file);

}  // namespace zv::commands
