/*
 * Drives commands the way the application's front end does: a command name and a JSON argument
 * text go in through call, and the Answer that comes back is compared, mostly letter for letter.
 * Where the order of answers, a bytes payload or a very deep value matters, the tests use
 * shell.call or shell.call_with_bytes, which return an index that shell.answer_to looks up. The
 * tests of default values build a CommandCall by hand instead, so that a small body can record
 * what it was given. Each fixture test runs start before its first command.
 */
#include <cstdint>

#include "command_fixture.hpp"
#include "commands/command_call.hpp"
#include "commands/command_table.hpp"

namespace zv::commands {
namespace {

using platform::Answer;

// find_command returns one row for a name, so of two rows sharing a name at least one would fail
// the address comparison. That is how uniqueness is checked without a set of names seen.
TEST(CommandTable, HoldsEveryCommandOnceWithNamesOfNineToThirtyBytes) {
    const auto table = command_table();
    EXPECT_EQ(table.size(), 59u);
    // The row must be bound by reference, and the table must be a view of the rows find_command
    // searches. The address of a copied row would never equal the pointer returned.
    for (const auto& entry : table) {
        EXPECT_GE(entry.name.size(), 9u) << entry.name;
        EXPECT_LE(entry.name.size(), 30u) << entry.name;
        EXPECT_EQ(find_command(entry.name), &entry) << entry.name;
    }
}

// A change of case, a trailing space and an empty name are each unknown names. The text repeats
// the name untouched, which is why the last two expectations hold two spaces in a row.
TEST_F(CommandTest, NamesMatchExactlyOrTheShellAnswersNotFound) {
    start();
    EXPECT_EQ(call("get_Guide"), Answer::failure("Command get_Guide not found"));
    EXPECT_EQ(call("get_guide "), Answer::failure("Command get_guide  not found"));
    EXPECT_EQ(call(""), Answer::failure("Command  not found"));
}

// Each message gives the key, then the command, then the reason. An absent key and a null are
// different errors for a required text, and an array as the whole payload counts as one where the
// key is absent.
TEST_F(CommandTest, ArgumentErrorsNameTheKeyAndTheCommand) {
    start();
    // Reading stops at the first argument that fails. In the second export_guide row guideId,
    // format and outputPath are fine and options is 7, so options is reported, although
    // privacyCheckToken is absent as well. For maxScrolls the number decides the wording: -1 is an
    // integer out of range and gives "invalid value", 2.5 is no integer and gives "invalid type".
    const struct {
        std::string command;
        std::string arguments;
        std::string message;
    } cases[] = {
        {"get_guide", "{}",
         "invalid args `guideId` for command `get_guide`: command get_guide missing required key guideId"},
        {"get_guide", R"({"guideId":null})",
         "invalid args `guideId` for command `get_guide`: invalid type: null, expected a string"},
        {"get_guide", "[]",
         "invalid args `guideId` for command `get_guide`: command get_guide missing required key guideId"},
        // Only the first argument in the command's order is reported.
        {"export_guide", "{}",
         "invalid args `guideId` for command `export_guide`: command export_guide missing required key guideId"},
        {"export_guide", R"({"guideId":"g","format":"pdf","outputPath":"","options":7})",
         "invalid args `options` for command `export_guide`: invalid type: integer `7`, expected struct ExportOptions"},
        // Secrets are read like any text argument.
        {"unlock_with_recovery_key", R"({"recoveryKey":7})",
         "invalid args `recoveryKey` for command `unlock_with_recovery_key`: invalid type: integer `7`, expected a "
         "string"},
        {"import_zvale_file", R"({"filePath":"a.zvale","password":false})",
         "invalid args `password` for command `import_zvale_file`: invalid type: boolean `false`, expected a string"},
        {"set_desktop_clean_mode", R"({"hideIcons":"yes"})",
         "invalid args `hideIcons` for command `set_desktop_clean_mode`: invalid type: string \"yes\", expected a "
         "boolean"},
        {"apply_privacy_mask", R"({"guideId":"g","captureId":"c","findingIds":["a",1]})",
         "invalid args `findingIds` for command `apply_privacy_mask`: invalid type: integer `1`, expected a string"},
        {"capture_scrolling_screenshot", R"({"scope":{"kind":"full_screen","displayId":"display-1"},"maxScrolls":-1})",
         "invalid args `maxScrolls` for command `capture_scrolling_screenshot`: invalid value: integer `-1`, expected "
         "u32"},
        {"capture_scrolling_screenshot", R"({"scope":{"kind":"full_screen","displayId":"display-1"},"maxScrolls":2.5})",
         "invalid args `maxScrolls` for command `capture_scrolling_screenshot`: invalid type: floating point `2.5`, "
         "expected u32"},
        {"create_guide", R"({"title":"t","mode":"HOW_TO","language":"ja-JP"})",
         "invalid args `mode` for command `create_guide`: unknown variant `HOW_TO`, expected one of `how_to`, "
         "`problem_report`, `qa_bug`"},
        {"create_guide", R"({"title":"t","mode":{"how_to":null,"qa_bug":null},"language":"ja-JP"})",
         "invalid args `mode` for command `create_guide`: invalid value: map, expected map with a single key"},
        {"save_guide", R"({"guide":{"id":"g"}})",
         "invalid args `guide` for command `save_guide`: missing field `schemaVersion`"},
        {"update_settings", R"({"settings":"dark"})",
         "invalid args `settings` for command `update_settings`: invalid type: string \"dark\", expected struct "
         "AppSettings"},
        {"show_capture_preview_border", R"({"rect":{"x":1,"y":2,"w":3}})",
         "invalid args `rect` for command `show_capture_preview_border`: missing field `h`"},
        {"extract_video_scene_candidates", R"({"filePath":"v.mp4","threshold":"high"})",
         "invalid args `threshold` for command `extract_video_scene_candidates`: invalid type: string \"high\", "
         "expected f64"},
    };
    // Several rows share a command, so the failure output also prints the arguments to tell which
    // row it was.
    for (const auto& c : cases) {
        EXPECT_EQ(call(c.command, c.arguments), Answer::failure(c.message)) << c.command << " " << c.arguments;
    }
}

// The bodies really run here and may well fail for reasons of their own, so the rows hold no
// expected answer. The only thing judged is that the text does not start with "invalid args".
TEST_F(CommandTest, AcceptedArgumentsReachTheBody) {
    start();
    const struct {
        std::string command;
        std::string arguments;
    } cases[] = {
        {"open_export_folder", R"({"path":""})"},  // the empty text is a text
        {"list_guides", R"({"filter":{"mode":"how_to"}})"},  // keys a command does not take are ignored
        {"create_guide", R"({"title":"t","mode":{"qa_bug":null},"language":"ja-JP"})"},
        // Records as arrays of their values in declared key order.
        {"show_capture_preview_border", R"({"rect":[1,2.5,3,4]})"},
        {"import_video_frames_as_guide",
         R"({"title":"t","language":"ja-JP","candidates":[[0,1.5,1.0,"data:image/png;base64,","640","480"]]})"},
        {"capture_single_screenshot",
         R"({"scope":{"kind":"region","displayId":"display-1","rect":{"x":0,"y":0,"w":10,"h":10}}})"},
        {"import_zvale_file", R"({"filePath":"a.zvale","password":null})"},
    };
    for (const auto& c : cases) {
        const Answer answer = call(c.command, c.arguments);
        // This row is the counterpart of the call after the loop, which differs only in giving 640
        // and 480 as numbers. Side by side they show that the quotes alone cause the refusal.
        if (c.command == "import_video_frames_as_guide") {
            // Width as a string is refused: the array form reads each element by its key's type.
            EXPECT_FALSE(answer.ok);
            // Only the key is looked for, which leaves the wording of the reason for an array
            // element open.
            EXPECT_NE(answer.text.find("`candidates`"), std::string::npos) << answer.text;
            continue;
        }
        // Whatever the body answers, it is not an argument error.
        EXPECT_EQ(answer.text.rfind("invalid args", 0), std::string::npos) << c.command << " " << answer.text;
    }
    // The body got as far as decoding the (empty) picture.
    EXPECT_EQ(call("import_video_frames_as_guide",
                   R"({"title":"t","language":"ja-JP","candidates":[[0,1.5,1.0,"data:image/png;base64,",640,480]]})"),
              Answer::failure("フレーム画像の復号に失敗: unrecognised picture format (neither PNG nor JPEG)"));
}

// Bytes carry no keys, so the first argument a command reads is the one that fails. The refusal
// therefore depends on the command taking arguments, not on the payload itself.
TEST_F(CommandTest, BytesPayloadFailsAtTheFirstArgument) {
    start();
    const auto index = shell.call_with_bytes("restore_guide_revision", {1, 2, 3});
    EXPECT_EQ(shell.answer_to(index),
              Answer::failure("invalid args `guideId` for command `restore_guide_revision`: command "
                              "restore_guide_revision expected a value for key guideId but the IPC call used a "
                              "bytes payload"));
    // A command without arguments reads nothing from the payload.
    const auto mode = shell.call_with_bytes("get_runtime_mode_info", {1});
    // Must be an ASSERT: the next line dereferences the optional, which is undefined when no
    // answer has been given.
    ASSERT_TRUE(shell.answer_to(mode).has_value());
    EXPECT_TRUE(shell.answer_to(mode)->ok);
}

// Counts the outermost array as level one: nested_arrays(3) is [[[]]]. Since the loop starts at 1,
// both 0 and 1 give a single empty array.
json::Value nested_arrays(unsigned levels) {
    json::Value value = json::Array{};
    for (unsigned i = 1; i < levels; ++i) value = json::Array{std::move(value)};
    return value;
}

// The object adds one level to the arrays under "extra": 1 + 126 = 127 is accepted, 1 + 127 = 128
// is not. The command does not take "extra", yet its depth counts, and the error is reported under
// "path", the key that is read.
TEST_F(CommandTest, ArgumentsNestAtMost127LevelsDeep) {
    start();
    // The argument object is the first level.
    const auto deepest = shell.call("open_export_folder", json::Object{{"path", "p"}, {"extra", nested_arrays(126)}});
    // This failure is the proof of success: the text about the missing folder comes from the body,
    // so the arguments were accepted at 127 levels.
    EXPECT_EQ(shell.answer_to(deepest), Answer::failure("出力先のフォルダが見つかりません"));
    const auto too_deep = shell.call("open_export_folder", json::Object{{"path", "p"}, {"extra", nested_arrays(127)}});
    EXPECT_EQ(shell.answer_to(too_deep),
              Answer::failure("invalid args `path` for command `open_export_folder`: recursion limit exceeded"));
}

// Calls the reader with the same command names and default constants but with bodies that only
// record their parameter. The default itself becomes visible this way, without a capture or a
// video being needed.
TEST_F(CommandTest, OptionalNumbersTakeTheirDefaultsWhenAbsentOrNull) {
    AppState& state = start();
    const auto read_max_scrolls = [&](json::Value arguments) {
        platform::Invoke invoke{"capture_scrolling_screenshot", std::move(arguments), shell.app, {}};
        CommandCall call(invoke, state);
        // Starts at 0, which none of the expectations uses, so a body that was never called cannot
        // pass for one that received 5 or 12.
        std::uint32_t seen = 0;
        const Answer answer = call.without_state(
            [&](std::uint32_t n) -> Result<void, std::string> {
                seen = n;
                return {};
            },
            optional_unsigned("maxScrolls", kDefaultMaxScrolls));
        // A body that succeeds without a value is answered with the JSON text null, not with an
        // empty text.
        EXPECT_EQ(answer, Answer::success("null"));
        return seen;
    };
    EXPECT_EQ(read_max_scrolls(json::Object{}), 5u);
    EXPECT_EQ(read_max_scrolls(json::Object{{"maxScrolls", json::Null{}}}), 5u);
    EXPECT_EQ(read_max_scrolls(json::Object{{"maxScrolls", std::uint64_t{12}}}), 12u);

    const auto read_threshold = [&](json::Value arguments) {
        platform::Invoke invoke{"extract_video_scene_candidates", std::move(arguments), shell.app, {}};
        CommandCall call(invoke, state);
        // As above, -1 is none of the expected thresholds. The answer of the call is dropped
        // because only the value handed to the body matters here.
        double seen = -1;
        (void)call.without_state(
            [&](double t) {
                seen = t;
                return model::FlagMapResult{};
            },
            optional_number("threshold", kDefaultSceneThreshold));
        return seen;
    };
    EXPECT_EQ(read_threshold(json::Object{}), 0.08);
    EXPECT_EQ(read_threshold(json::Object{{"threshold", json::Null{}}}), 0.08);
    // Whole numbers are accepted where a floating point number is wanted, unsigned and signed
    // alike. The -2 also shows that reading the argument sets no lower bound; it arrives in the
    // body as -2.0.
    EXPECT_EQ(read_threshold(json::Object{{"threshold", std::uint64_t{1}}}), 1.0);
    EXPECT_EQ(read_threshold(json::Object{{"threshold", std::int64_t{-2}}}), -2.0);
}

// The selection only leaves a task waiting, and its answer is given when run_tasks is called. A
// second command called in between must be answered at once and not queue behind it.
TEST_F(CommandTest, SelectRegionAnswersAfterALaterCall) {
    start();
    const auto selection = shell.call("select_region_interactive");
    EXPECT_FALSE(shell.answer_to(selection).has_value());
    EXPECT_EQ(shell.app->waiting_tasks(), 1u);

    const auto mode = shell.call("get_runtime_mode_info");
    ASSERT_TRUE(shell.answer_to(mode).has_value());

    shell.app->run_tasks();
    const auto answers = shell.answers();
    // The list is in the order in which answers were given, not in the order of the calls, so the
    // later call stands first. The size is asserted because both elements are indexed below.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].call, mode);
    EXPECT_EQ(answers[1].call, selection);
    EXPECT_EQ(answers[1].answer, Answer::success("null"));  // the fake overlay closes without a drag
}

TEST_F(CommandTest, RuntimeModeAndPolicyAnswers) {
    start();
    // The path is spliced into the JSON text without escaping, which holds as long as the test
    // folder contains no quotes or backslashes.
    EXPECT_EQ(call("get_runtime_mode_info"), Answer::success(R"({"isPortable":false,"vaultPath":")" +
                                                             (dir_ / "local/Zentrovale/vault").string() + "\"}"));

    // With no policy key in either hive the answer shows the built-in limit of 500.
    const Answer defaults = call("get_enforced_policy");
    EXPECT_NE(defaults.text.find(R"("maxStepsPerSession":500)"), std::string::npos) << defaults.text;
    // Read again on every call: an empty machine key wins over a filled user key without a restart.
    registry.add_key(platform::RegistryHive::LocalMachine, "SOFTWARE\\Policies\\Zentrovale");
    registry.set_dword(platform::RegistryHive::CurrentUser, "SOFTWARE\\Policies\\Zentrovale", "MaxStepsPerSession", 9);
    // The result is null, neither 9 nor 500: once the machine key exists, the user's value is not
    // consulted, and a value absent from an existing key is not replaced by the limit shown
    // without any key.
    const Answer machine = call("get_enforced_policy");
    EXPECT_NE(machine.text.find(R"("maxStepsPerSession":null)"), std::string::npos) << machine.text;
}

// The link arrives as a start argument, and its query key ticket comes back as ticketNumber. The
// first call takes the link away, so the second finds nothing and answers null.
TEST_F(CommandTest, PendingDeepLinkIsHandedOverOnce) {
    start({"zentrovale://open?ticket=INC-7"});
    EXPECT_EQ(call("consume_pending_deep_link"), Answer::success(R"({"ticketNumber":"INC-7"})"));
    EXPECT_EQ(call("consume_pending_deep_link"), Answer::success("null"));
}

}  // namespace
}  // namespace zv::commands
