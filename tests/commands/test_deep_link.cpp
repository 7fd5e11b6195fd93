/*
 * Fixes how a command-line argument is read as a zentrovale link: it is no link, a link with a
 * possibly empty ticket, or a refused one. The table checks single arguments through a flattened
 * form of the parser's result, and the last test checks the search through a whole argument list,
 * which passes over refused links as well as other arguments.
 */
#include "commands/system/deep_link.hpp"

#include <gtest/gtest.h>

namespace zv::commands {
namespace {

// What parse_deep_link answers: no link, a link with its ticket, or a refusal.
struct Answer {
    enum Kind { None, Link, Error } kind;
    std::string ticket = {};
    // Only a filler for the other two kinds; the table test compares it for Error alone.
    DeepLinkError error = DeepLinkError::TicketTooLong;
};

// The parser's result has two layers: the outer one fails for a refused ticket, the inner one is
// empty for an argument that is no link. The outer layer has to be tested first, since it is
// dereferenced to reach the inner one.
Answer answer_of(std::string_view argument) {
    const auto parsed = parse_deep_link(argument);
    if (!parsed) return {Answer::Error, "", parsed.error()};
    if (!*parsed) return {Answer::None};
    return {Answer::Link, (*parsed)->ticket};
}

TEST(DeepLink, ParsesTheTable) {
    // 62 + 2 = 64 characters, exactly the longest ticket allowed; one more "a" in the table makes
    // it too long.
    const std::string allowed64 = std::string(62, 'a') + "-_";
    // The first pair with the key "ticket" and an equals sign decides, so "ticket&ticket=B" gives
    // B. Values are not percent-decoded: "INC%2042" is refused for its percent sign. Length is
    // checked before characters, as the 65 percent signs show by being too long.
    const struct {
        std::string argument;
        Answer expected;
    } cases[] = {
        {"ZENTROVALE://open?TICKET=INC-0042", {Answer::Link, "INC-0042"}},
        {"zentrovale://open", {Answer::Link, ""}},
        {"zentrovale://", {Answer::Link, ""}},
        {"zentrovale://open?foo=1", {Answer::Link, ""}},
        {"zentrovale://open?ticket=", {Answer::Link, ""}},
        {"zentrovale://open?ticket", {Answer::Link, ""}},
        {"zentrovale://open?ticket&ticket=B", {Answer::Link, "B"}},
        {"zentrovale://open?ticket=A&ticket=B", {Answer::Link, "A"}},
        {"zentrovale://open?a=1&&ticket=x_y-Z9&b", {Answer::Link, "x_y-Z9"}},
        {"zentrovale://a?b?ticket=X", {Answer::Link, ""}},  // the key of the first pair is "b?ticket"
        {"zentrovale://open?ticket=a=b", {Answer::Error, "", DeepLinkError::TicketInvalidCharacter}},
        {"zentrovale://open?ticket=INC%2042", {Answer::Error, "", DeepLinkError::TicketInvalidCharacter}},
        {"zentrovale://open?ticket=A+B", {Answer::Error, "", DeepLinkError::TicketInvalidCharacter}},
        {"zentrovale://open?ticket=AB CD", {Answer::Error, "", DeepLinkError::TicketInvalidCharacter}},
        {"zentrovale://open?ticket=\xE6\x97\xA5", {Answer::Error, "", DeepLinkError::TicketInvalidCharacter}},
        {"zentrovale://open?ticket=A&ticket=%", {Answer::Link, "A"}},  // later pairs are not looked at
        {" \t zentrovale://open?ticket=INC-1 \u3000", {Answer::Link, "INC-1"}},
        {"zentrovale://open?ticket=" + allowed64, {Answer::Link, allowed64}},
        {"zentrovale://open?ticket=" + allowed64 + "a", {Answer::Error, "", DeepLinkError::TicketTooLong}},
        {"zentrovale://open?ticket=" + std::string(65, '%'), {Answer::Error, "", DeepLinkError::TicketTooLong}},
        {"zentrovale:/open?ticket=A", {Answer::None}},
        {"zentrovale:", {Answer::None}},
        {"http://zentrovale://", {Answer::None}},
        {"--flag", {Answer::None}},
        {"", {Answer::None}},
    };
    for (const auto& c : cases) {
        const Answer got = answer_of(c.argument);
        EXPECT_EQ(got.kind, c.expected.kind) << c.argument;
        if (got.kind == Answer::Link) {
            EXPECT_EQ(got.ticket, c.expected.ticket) << c.argument;
        } else if (got.kind == Answer::Error) {
            EXPECT_EQ(got.error, c.expected.error) << c.argument;
        }
    }
}

TEST(DeepLink, ErrorTexts) {
    EXPECT_EQ(deep_link_error_text(DeepLinkError::TicketTooLong), "ticket 番号が長すぎます（最大64文字）");
    EXPECT_EQ(deep_link_error_text(DeepLinkError::TicketInvalidCharacter),
              "ticket 番号に使用できない文字が含まれています");
}

TEST(DeepLink, FirstValidLinkAmongTheArguments) {
    const std::vector<std::string> args = {"--verbose", "zentrovale://x?ticket=bad!",
                                           "zentrovale://x?ticket=", "zentrovale://x?ticket=LATER"};
    // The search ends at the third argument, so LATER is not reached.
    EXPECT_EQ(first_deep_link_ticket(args), "");  // an empty ticket is a valid pending link
    const std::vector<std::string> skipping = {"zentrovale://x?ticket=bad!", "ZENTROVALE://x?ticket=T-1"};
    EXPECT_EQ(first_deep_link_ticket(skipping), "T-1");
    // A file name is no link and 65 characters are too many, so nothing is left; the answer is
    // nullopt, which differs from the empty ticket above.
    const std::vector<std::string> none = {"file.zvale", "zentrovale://x?ticket=" + std::string(65, 'a')};
    EXPECT_EQ(first_deep_link_ticket(none), std::nullopt);
}

}  // namespace
}  // namespace zv::commands
