#include "commands/system/deep_link.hpp"

#include <algorithm>

#include "commands/system/url_scheme_texts.hpp"
#include "util/ascii.hpp"
#include "util/unicode_text.hpp"

namespace zv::commands {

namespace {

constexpr std::string_view kScheme = "zentrovale://";
constexpr std::size_t kMaxTicketBytes = 64;

bool is_ticket_char(char c) { return util::is_ascii_alphanumeric(c) || c == '-' || c == '_'; }

Result<std::optional<DeepLink>, DeepLinkError> checked_ticket(std::string_view value) {
    // Length first: an over-long value reports its length whatever it holds. Non-ASCII bytes are
    // refused like any other character outside the set.
    if (value.size() > kMaxTicketBytes) return unexpected(DeepLinkError::TicketTooLong);
    if (!std::ranges::all_of(value, is_ticket_char)) return unexpected(DeepLinkError::TicketInvalidCharacter);
    return std::optional<DeepLink>(DeepLink{std::string(value)});
}

}  // namespace

std::string_view deep_link_error_text(DeepLinkError error) {
    switch (error) {
        case DeepLinkError::TicketTooLong: return kTicketTooLongText;
        case DeepLinkError::TicketInvalidCharacter: return kTicketInvalidCharacterText;
    }
    return {};
}

Result<std::optional<DeepLink>, DeepLinkError> parse_deep_link(std::string_view argument) {
    const std::string_view text = util::trim_unicode_whitespace(argument);
    if (text.size() < kScheme.size() || !util::equals_ignoring_ascii_case(text.substr(0, kScheme.size()), kScheme)) {
        return std::optional<DeepLink>();
    }
    const std::size_t question = text.find('?');
    if (question == std::string_view::npos) return std::optional<DeepLink>(DeepLink{});

    // Pairs are taken as written: no percent-decoding, "+" stays a plus sign.
    std::string_view query = text.substr(question + 1);
    while (true) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        const std::size_t eq = piece.find('=');
        if (eq != std::string_view::npos && util::equals_ignoring_ascii_case(piece.substr(0, eq), "ticket")) {
            return checked_ticket(piece.substr(eq + 1));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::optional<DeepLink>(DeepLink{});
}

std::optional<std::string> first_deep_link_ticket(std::span<const std::string> arguments) {
    for (const std::string& argument : arguments) {
        auto parsed = parse_deep_link(argument);
        if (parsed && *parsed) return std::move((*parsed)->ticket);
    }
    return std::nullopt;
}

}  // namespace zv::commands
