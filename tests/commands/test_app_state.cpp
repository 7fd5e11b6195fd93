/*
 * Starts the whole app through the fixture and checks the state it builds from the command line,
 * the policy keys, the portable marker and the environment, so a test has to prepare all of these
 * before it calls start(). The region selection tests skip that start: they call
 * select_region_interactive with fakes and count what it does to the main window and the preview
 * border.
 */
#include <fstream>

#include "command_fixture.hpp"
#include "commands/capture/region_selection.hpp"
#include "policy/enforced_policy.hpp"

namespace zv::commands {
namespace {

using platform::RegistryHive;

TEST_F(CommandTest, StateWithoutPolicyTakesTheFirstValidDeepLinkAndTheDefaults) {
    AppState& state = start({"--verbose", "zentrovale://open?ticket=BAD!", "zentrovale://open?ticket=INC-1",
                             "zentrovale://open?ticket=INC-2"});
    EXPECT_EQ(*state.pending_deep_link.lock(), "INC-1");  // the invalid link is skipped silently
    EXPECT_FALSE(state.is_portable);
    EXPECT_EQ(state.vault_path, (dir_ / "local/Zentrovale/vault").string());
    EXPECT_TRUE(state.vault_handle->lock()->has_value());
    EXPECT_EQ(*state.current_settings.lock(), model::default_app_settings());
    EXPECT_TRUE(state.privacy_tokens.lock()->empty());
    EXPECT_EQ(*state.active_recording.lock(), nullptr);
}

TEST_F(CommandTest, LinkWithoutTicketIsPendingAsEmptyTicket) {
    AppState& state = start({"zentrovale://open"});
    // An optional without a value would not equal "", so this also proves that a link is pending.
    EXPECT_EQ(*state.pending_deep_link.lock(), "");
}

TEST_F(CommandTest, PolicyCanDisableDeepLinksAndPortableMode) {
    std::ofstream(dir_ / "program" / "portable.flag").put('\n');
    registry.set_dword(RegistryHive::LocalMachine, policy::kPolicyKeyPath, "DisableUrlScheme", 1);
    registry.set_dword(RegistryHive::LocalMachine, policy::kPolicyKeyPath, "DisablePortableMode", 1);
    // The machine key decides alone: the user's key does not re-enable anything.
    registry.set_dword(RegistryHive::CurrentUser, policy::kPolicyKeyPath, "DisableUrlScheme", 0);
    // Both the link and the marker file would take effect without the two machine values, as the
    // neighbouring tests show.
    AppState& state = start({"zentrovale://open?ticket=INC-1"});
    EXPECT_FALSE(state.pending_deep_link.lock()->has_value());
    EXPECT_FALSE(state.is_portable);
    EXPECT_EQ(state.vault_path, (dir_ / "local/Zentrovale/vault").string());
}

TEST_F(CommandTest, PortableMarkerPutsTheVaultBesideTheProgram) {
    std::ofstream(dir_ / "program" / "portable.flag").put('\n');
    AppState& state = start();
    EXPECT_TRUE(state.is_portable);
    EXPECT_EQ(state.vault_path, (dir_ / "program/vault").string());
}

TEST_F(CommandTest, VaultThatCannotBeCreatedLeavesTheHandleEmpty) {
    std::ofstream(dir_ / "local").put('x');  // a file where the folder should be
    AppState& state = start();
    EXPECT_FALSE(state.vault_handle->lock()->has_value());
    // A missing vault does not stop the start: commands that can do without it still answer.
    EXPECT_EQ(call("get_runtime_mode_info").ok, true);
}

TEST_F(CommandTest, VaultPathIsLossyText) {
    // Without this variable the vault goes below the temporary folder, whose name the test can
    // choose.
    environment.variables.erase("LOCALAPPDATA");
    environment.temp = dir_ / "t\xffmp";
    AppState& state = start();
    // The byte FF is not valid UTF-8, so the text holds U+FFFD (EF BF BD) in its place and no
    // longer names the real folder.
    EXPECT_EQ(state.vault_path, (dir_ / "t\xEF\xBF\xBDmp/Zentrovale/vault").string());
}

// ---- select_region_interactive --------------------------------------------------------------------

class RegionSelectionTest : public ::testing::Test {
protected:
    // Has to stay above app, which is constructed from it; members are initialised in the order of
    // their declaration.
    platform::ManagedState states;
    test::FakeApp app{states};
    std::shared_ptr<test::FakeWindow> main = std::make_shared<test::FakeWindow>("main");
    test::FakePreviewBorder border;

    void SetUp() override { app.windows.push_back(main); }
};

TEST_F(RegionSelectionTest, AnswersTheSelectorsChoiceAndBringsTheWindowBack) {
    const model::Rect chosen{10, 20, 30, 40};
    // The three calls cover each outcome of a selector: a rectangle, no choice (an empty optional,
    // not an error) and an error, which is passed on unchanged.
    EXPECT_EQ(select_region_interactive(app, border, [&] { return RegionSelection(chosen); }).value(), chosen);
    EXPECT_EQ(select_region_interactive(app, border, [] { return RegionSelection(std::nullopt); }).value(),
              std::nullopt);
    const auto refused =
        select_region_interactive(app, border, [] { return RegionSelection(unexpected(std::string("no"))); });
    EXPECT_EQ(refused.error(), "no");
    EXPECT_EQ(main->hides, 3);
    EXPECT_EQ(main->shows, 3);
    EXPECT_EQ(main->focuses, 3);
    EXPECT_EQ(border.calls, std::vector<std::optional<platform::WindowRect>>(3));  // hidden before each
}

TEST_F(RegionSelectionTest, FailedBlockingTaskIsReported) {
    // An exception from the selector comes back as an error value: a fixed prefix followed by its
    // what() text.
    const auto thrown =
        select_region_interactive(app, border, []() -> RegionSelection { throw std::runtime_error("boom"); });
    EXPECT_EQ(thrown.error(), "範囲選択処理の実行に失敗しました: boom");
    app.refuse_blocking = true;
    const auto refused = select_region_interactive(app, border, [] { return RegionSelection(std::nullopt); });
    EXPECT_EQ(refused.error(), "範囲選択処理の実行に失敗しました: the blocking task could not be started");
    EXPECT_EQ(main->shows, 2);  // the window is never left hidden
}

TEST_F(RegionSelectionTest, WorksWithoutAMainWindow) {
    app.windows.clear();
    // has_value() is about the outer result: no error occurred, although no rectangle was chosen.
    EXPECT_TRUE(select_region_interactive(app, border, [] { return RegionSelection(std::nullopt); }).has_value());
}

}  // namespace
}  // namespace zv::commands
