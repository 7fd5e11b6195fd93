#pragma once
// Handbooks in the vault: listed, loaded, saved under the id the front end gave them, deleted.
// Without a vault every one answers "ライブラリが初期化されていません".

#include <string>
#include <vector>

#include "commands/app_state.hpp"
#include "model/command_results.hpp"
#include "model/handbook.hpp"
#include "util/result.hpp"

namespace zv::commands {

// Unlike the guide list, a locked vault fails here.
Result<std::vector<model::HandbookListItem>, std::string> list_handbooks(AppState& state);
Result<model::HandbookDocument, std::string> get_handbook(AppState& state, std::string handbook_id);
// Sets createdAt when empty and updatedAt always; answers {"updatedAt": the stored text}.
Result<model::TextMapResult, std::string> save_handbook(AppState& state, model::HandbookDocument handbook);
Result<void, std::string> delete_handbook(AppState& state, std::string handbook_id);

}  // namespace zv::commands
