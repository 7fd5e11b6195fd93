/*
 * Reads and clears the shared slot in one statement under its lock, so two callers cannot both
 * receive a ticket.
 */
#include "commands/system/pending_deep_link.hpp"

namespace zv::commands {

std::optional<model::TextMapResult> consume_pending_deep_link(AppState& state) {
    std::optional<std::string> ticket = std::exchange(*state.pending_deep_link.lock(), std::nullopt);
    if (!ticket) return std::nullopt;
    return model::TextMapResult{{"ticketNumber", std::move(*ticket)}};
}

}  // namespace zv::commands
