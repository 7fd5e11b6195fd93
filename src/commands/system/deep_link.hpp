#pragma once
// Deep links: "zentrovale://...?ticket=VALUE" arguments that start the application for a ticket.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace zv::commands {

enum class DeepLinkError { TicketTooLong, TicketInvalidCharacter };

std::string_view deep_link_error_text(DeepLinkError error);

struct DeepLink {
    std::string ticket;  // may be empty
    bool operator==(const DeepLink&) const = default;
};

// One command-line argument: none when it is no deep link, else the link or why its ticket is refused.
Result<std::optional<DeepLink>, DeepLinkError> parse_deep_link(std::string_view argument);

// The ticket of the first argument that is a valid deep link; arguments that are no links and links
// with a refused ticket are skipped. `arguments` excludes the program path.
std::optional<std::string> first_deep_link_ticket(std::span<const std::string> arguments);

}  // namespace zv::commands
