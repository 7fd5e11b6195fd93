#pragma once
// Handing the deep link of the start-up command line to the front end, once.

#include <optional>

#include "commands/app_state.hpp"
#include "model/command_results.hpp"

namespace zv::commands {

// Takes the pending ticket out of the state: {"ticketNumber": ticket} (an empty ticket included),
// or none when no link is pending.
std::optional<model::TextMapResult> consume_pending_deep_link(AppState& state);

}  // namespace zv::commands
