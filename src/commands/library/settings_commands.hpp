#pragma once
// The user's settings, held in memory for the session: read and replaced whole, never validated.

#include "commands/app_state.hpp"
#include "model/settings.hpp"

namespace zv::commands {

model::AppSettings get_settings(AppState& state);

// Stores a copy and answers the argument itself.
model::AppSettings update_settings(AppState& state, model::AppSettings settings);

}  // namespace zv::commands
