/*
 * Checks that the event log policy is obeyed on every call, that the credit list keeps its order,
 * and that a deep link without a ticket is still handed over once.
 */
#include "vault_states.hpp"

namespace zv::commands {
namespace {

using platform::Answer;
using platform::RegistryHive;

constexpr std::string_view kPolicyKey = "SOFTWARE\\Policies\\Zentrovale";
const Answer kForbidden = Answer::failure("管理者ポリシーによりイベントログ収集は禁止されています");

TEST_F(CommandTest, EventLogCollectionFollowsThePolicyReadOnEveryCall) {
    start();
    // No policy key: allowed; without the log tool there are no rows.
    EXPECT_EQ(call("collect_windows_event_logs"), Answer::success("[]"));
    // The count grows over the whole test. It is the baseline that shows below that a forbidden
    // collection starts no process at all.
    EXPECT_EQ(processes.calls.size(), 2u);  // Application, then System

    registry.set_dword(RegistryHive::CurrentUser, kPolicyKey, "DisableEventLogCollection", 1);
    EXPECT_EQ(call("collect_windows_event_logs"), kForbidden);
    EXPECT_EQ(processes.calls.size(), 2u);

    // A machine key without the value wins and reads as false.
    registry.add_key(RegistryHive::LocalMachine, kPolicyKey);
    EXPECT_EQ(call("collect_windows_event_logs"), Answer::success("[]"));
    registry.set_dword(RegistryHive::LocalMachine, kPolicyKey, "DisableEventLogCollection", 1);
    EXPECT_EQ(call("collect_windows_event_logs"), kForbidden);
}

TEST_F(CommandTest, CreditListHasSixRowsInTheirOrder) {
    start();
    const json::Value list = ok_value(call("get_third_party_licenses"));
    ASSERT_TRUE(list.is<json::Array>());
    // Only the purposes are fixed in text and order; for names and licences it is enough that they
    // are not empty.
    std::vector<std::string> purposes;
    for (const auto& row : list.as<json::Array>()) {
        purposes.push_back(text_at(row, "purpose"));
        EXPECT_FALSE(text_at(row, "name").empty());
        EXPECT_FALSE(text_at(row, "license").empty());
    }
    EXPECT_EQ(purposes,
              (std::vector<std::string>{"UI Framework", "Annotation Canvas", "Excel (.xlsx) Export",
                                        "Word (.docx) Export", "Offline QR Code SVG", "Image Processing, GIF & Blur"}));
}

// A link without a ticket must stay distinguishable from no link: the first gives an object with
// an empty ticketNumber, the second null.
TEST_F(CommandTest, EmptyTicketIsHandedOverOnceAsSuch) {
    start({"zentrovale://open"});
    EXPECT_EQ(call("consume_pending_deep_link"), Answer::success(R"({"ticketNumber":""})"));
    EXPECT_EQ(call("consume_pending_deep_link"), Answer::success("null"));
}

}  // namespace
}  // namespace zv::commands
