// The headless host as a process: start-up from the real environment, hive files and command line.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "host_process.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the real host program for each test with its configuration and data folders moved under
// dir_. A test may change or erase entries of variables before it calls run_host; the change then
// holds for the later runs of that test too.
class IpcHostTest : public zv::app::test::HostProcessTest {
protected:
    // The base set-up runs first, so the values set here win over whatever it put under the same
    // names.
    void SetUp() override {
        HostProcessTest::SetUp();
        variables["XDG_CONFIG_HOME"] = (dir_ / "config").string();
        variables["XDG_DATA_HOME"] = (dir_ / "data").string();
        // In a build with AddressSanitizer this turns on the leak check at exit, where a leak
        // gives a non-zero status, so the status checks below cover leaks too. Other builds ignore
        // the variable.
        variables["ASAN_OPTIONS"] = "detect_leaks=1";
    }
};

TEST_F(IpcHostTest, AnswersEachLineInOrderAndEndsWithItsInput) {
    // Five lines go in and four answers come out, because the empty line is skipped without an
    // answer. Command names are case-sensitive, so get_Guide is unknown. In "not json" the n could
    // begin null, but the o after it cannot go on that way, hence the error at column 2.
    const auto run = run_host({
        R"({"cmd": "get_runtime_mode_info", "args": {}})",
        R"({"cmd": "get_Guide", "args": {}})",
        "",
        "not json",
        R"({"cmd": "get_guide", "args": {"guideId": null}})",
    });
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> expected = {
        R"({"ok": {"isPortable":false,"vaultPath":")" + (dir_ / "local/Zentrovale/vault").string() + "\"}}",
        R"({"err": "Command get_Guide not found"})",
        R"({"err": "invalid IPC call: expected ident at line 1 column 2"})",
        R"({"err": "invalid args `guideId` for command `get_guide`: invalid type: null, expected a string"})",
    };
    EXPECT_EQ(run.lines, expected);
}

// Start-up must survive a vault folder that cannot be made: the host still answers calls and ends
// with status 0.
TEST_F(IpcHostTest, StartsWithoutAVaultFolder) {
    std::ofstream(dir_ / "local").put('x');  // the vault folder cannot be created under a file
    const auto run = run_host(
        {R"({"cmd": "get_runtime_mode_info", "args": {}})", R"({"cmd": "select_region_interactive", "args": {}})"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    // rfind with start position 0 can only match at the very beginning, so the result 0 means the
    // line starts with this text. The vault path after it is left unchecked.
    EXPECT_EQ(run.lines[0].rfind(R"({"ok": {"isPortable":false)", 0), 0u) << run.lines[0];
    EXPECT_EQ(run.lines[1], R"({"err": "画面の取得に失敗しました"})");  // no display to select on
}

// Walks down the order of places for the vault: LOCALAPPDATA, then XDG_DATA_HOME, then
// .local/share in the home folder. Erasing one variable at a time shows which place comes next.
TEST_F(IpcHostTest, WithoutLocalAppDataTheVaultLiesInTheUsersDataFolder) {
    variables.erase("LOCALAPPDATA");
    const std::string call = R"({"cmd": "get_runtime_mode_info", "args": {}})";
    const auto answer = [](const fs::path& vault) {
        return R"({"ok": {"isPortable":false,"vaultPath":")" + vault.string() + "\"}}";
    };
    EXPECT_EQ(run_host({call}).lines, std::vector<std::string>{answer(dir_ / "data/Zentrovale/vault")});
    // The path is not just reported: by the end of the run the host has also created the vault
    // with its guides folder.
    EXPECT_TRUE(fs::is_directory(dir_ / "data/Zentrovale/vault/guides"));

    variables.erase("XDG_DATA_HOME");
    EXPECT_EQ(run_host({call}).lines, std::vector<std::string>{answer(dir_ / ".local/share/Zentrovale/vault")});
}

// Feeds the import commands paths that exist but are no ordinary files: a device that never ends,
// FIFOs without a writer and a folder. Each must give an error answer instead of blocking or
// reading without limit, as one stuck call would hold up all the lines after it.
TEST_F(IpcHostTest, ImportsOfEndlessFilesFailAndTheHostGoesOn) {
    const fs::path fifo = dir_ / "fifo.zvale";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it to read would wait for ever
    const auto import = [](const fs::path& path) {
        return R"({"cmd": "import_zvale_file", "args": {"filePath": ")" + path.string() + R"("}})";
    };
    const fs::path fifo_document = dir_ / "fifo.mht";
    ASSERT_EQ(::mkfifo(fifo_document.c_str(), 0600), 0);
    const auto run =
        run_host({import("/dev/zero"), import(fifo), import(dir_),
                  R"({"cmd": "extract_video_scene_candidates", "args": {"filePath": ")" + fifo.string() + R"("}})",
                  R"({"cmd": "import_psr_archive_cmd", "args": {"filePath": ")" + fifo_document.string() +
                      R"(", "language": "ja-JP"}})",
                  R"({"cmd": "consume_pending_deep_link", "args": {}})"});
    EXPECT_EQ(run.status, 0);
    // The size is asserted before the indexing below, so a host that stopped early fails here and
    // no missing element is read.
    ASSERT_EQ(run.lines.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(run.lines[i].starts_with(R"({"err": ")")) << run.lines[i];
    EXPECT_EQ(run.lines[5], R"({"ok": null})");
}

TEST_F(IpcHostTest, DeepLinkOnTheCommandLineIsPendingBeforeTheFirstCall) {
    // The link is found although another argument stands before it. Taking it also clears it, so
    // the second identical call answers null.
    const auto run = run_host(
        {R"({"cmd": "consume_pending_deep_link", "args": {}})", R"({"cmd": "consume_pending_deep_link", "args": {}})"},
        {"--flag", "zentrovale://open?ticket=INC-42"});
    const std::vector<std::string> expected = {R"({"ok": {"ticketNumber":"INC-42"}})", R"({"ok": null})"};
    EXPECT_EQ(run.lines, expected);
}

// The marker counts only beside the program that runs, so the test starts a copy in its own folder
// and leaves the build folder without a marker. The vault then lies next to the copy, although the
// variables for the usual places are still set.
TEST_F(IpcHostTest, PortableMarkerBesideACopiedProgram) {
    fs::create_directories(dir_ / "usb");
    const fs::path copy = dir_ / "usb" / "zentrovale-ipc-host";
    fs::copy_file(fs::path(ZV_BIN_DIR) / "zentrovale-ipc-host", copy);
    std::ofstream(dir_ / "usb" / "portable.flag").put('\n');
    const auto run = run_host({R"({"cmd": "get_runtime_mode_info", "args": {}})"}, {}, copy);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0], R"({"ok": {"isPortable":true,"vaultPath":")" + (dir_ / "usb/vault").string() + "\"}}");
    EXPECT_TRUE(fs::is_directory(dir_ / "usb" / "vault"));
}

TEST_F(IpcHostTest, PolicyComesFromTheMachineHiveFile) {
    // In the raw string each double backslash reaches the file as written, and JSON reads it as
    // one, which gives the key SOFTWARE\Policies\Zentrovale. The temporary stream closes at the
    // end of the statement, so the file is complete before the host starts.
    std::ofstream(dir_ / "hklm.json") << R"({"SOFTWARE\\Policies\\Zentrovale": {
        "MaxStepsPerSession": {"type": "REG_DWORD", "data": 50},
        "DisableUrlScheme": {"type": "REG_DWORD", "data": 1}}})";
    const auto run = run_host(
        {R"({"cmd": "get_enforced_policy", "args": {}})", R"({"cmd": "consume_pending_deep_link", "args": {}})"},
        {"zentrovale://open?ticket=INC-42"});
    ASSERT_EQ(run.lines.size(), 2u);
    // The same registry type ends up in two forms: the DWORD 50 stays a number, while the DWORD 1
    // becomes true for a switch. Searching for fragments keeps the test independent of the other
    // policy fields.
    EXPECT_NE(run.lines[0].find(R"("maxStepsPerSession":50)"), std::string::npos) << run.lines[0];
    EXPECT_NE(run.lines[0].find(R"("disableUrlScheme":true)"), std::string::npos) << run.lines[0];
    EXPECT_EQ(run.lines[1], R"({"ok": null})");  // the policy refused the link at start
}

// In a Wayland session the commands that see the screen or the user's input answer at once that
// they need an X11 session; the rest of the application answers as on any desktop.
class WaylandSessionTest : public IpcHostTest,
                           public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(WaylandSessionTest, ScreenCommandsAreRefusedAndNothingStarts) {
    // Each run sets just one variable of the pair list, so either one alone has to be enough for
    // the session to count as Wayland.
    variables[GetParam().first] = GetParam().second;
    using ::testing::Eq;
    using ::testing::StartsWith;
    const auto call = [](std::string_view command, std::string_view arguments = "{}") {
        return R"({"cmd": ")" + std::string(command) + R"(", "args": )" + std::string(arguments) + "}";
    };
    // The two adjacent literals join into one JSON line, so the first has no closing quote. Eq
    // makes every refused command give exactly this text.
    const auto refused =
        Eq(R"({"err": "記録と画面キャプチャには X11 セッションが必要です（Wayland では利用できません）。)"
           R"(ログイン画面で X11 (Xorg) のセッションを選んでください"})");
    const std::string scope = R"({"kind": "full_screen", "displayId": "display-1"})";
    // Each call stands beside the matcher for its answer, so the two cannot drift apart when a
    // line is added. The ids g, s and c belong to no guide made here, yet those calls expect the
    // session text: the refusal has to come before any lookup. Hiding the border is not refused,
    // and the final list must hold the guide created above.
    const std::vector<std::pair<std::string, ::testing::Matcher<const std::string&>>> calls = {
        {call("complete_initial_setup"), StartsWith(R"({"ok": {)")},
        {call("create_guide", R"({"title": "手順", "mode": "how_to", "language": "ja-JP"})"),
         StartsWith(R"({"ok": {)")},
        {call("start_recording", R"({"guideId": "g", "scope": )" + scope + R"(, "mode": "how_to"})"), refused},
        {call("list_capture_targets"), refused},
        {call("show_capture_preview_border", R"({"rect": {"x": 0, "y": 0, "w": 100, "h": 100}})"), refused},
        {call("hide_capture_preview_border"), Eq(R"({"ok": null})")},
        // Answered in call order: no selector task was started.
        {call("select_region_interactive"), refused},
        {call("capture_single_screenshot", R"({"scope": )" + scope + "}"), refused},
        {call("capture_scrolling_screenshot", R"({"scope": )" + scope + "}"), refused},
        {call("retake_step_capture", R"({"guideId": "g", "stepId": "s", "captureId": "c", "scope": )" + scope +
                                         R"(, "keepAnnotations": true})"),
         refused},
        // No recording was started.
        {call("pause_recording"), StartsWith(R"({"ok": {"state":"idle",)")},
        {call("stop_recording"), Eq(R"({"ok": {"guideId":"","recordedSteps":0}})")},
        {call("list_guides"), StartsWith(R"({"ok": [{)")},
    };
    std::vector<std::string> lines;
    for (const auto& [line, answer] : calls) lines.push_back(line);
    const auto run = run_host(lines);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), calls.size());
    // Relies on one answer per call in call order, which the size check above secures; a mismatch
    // prints the call that caused it.
    for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_THAT(run.lines[i], calls[i].second) << calls[i].first;
}

// Runs the whole call list once for each variable.
INSTANTIATE_TEST_SUITE_P(SessionVariables, WaylandSessionTest,
                         ::testing::Values(std::pair{"WAYLAND_DISPLAY", "wayland-0"},
                                           std::pair{"XDG_SESSION_TYPE", "wayland"}));

}  // namespace
