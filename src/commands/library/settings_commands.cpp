/*
 * Reads or replaces the whole settings object, each time under a lock held for that one statement.
 */
#include "commands/library/settings_commands.hpp"

namespace zv::commands {

model::AppSettings get_settings(AppState& state) { return *state.current_settings.lock(); }

model::AppSettings update_settings(AppState& state, model::AppSettings settings) {
    *state.current_settings.lock() = settings;
    return settings;
}

}  // namespace zv::commands
