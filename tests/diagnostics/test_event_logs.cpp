/*
 * Checks how the output of the Windows tool wevtutil becomes event log rows. Most tests give
 * collect_event_logs a fake runner with canned output, so that splitting, element search, defaults
 * and row order can be checked without a process. EventLogToolTest instead uses the real runner
 * and a shell script named wevtutil, found through a PATH changed for the test. The namespaces are
 * closed and reopened around PrintTo because GoogleTest finds it by argument-dependent lookup, in
 * the namespace of EventLogEntry.
 */
#include "diagnostics/event_logs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/linux/process.hpp"
#include "support/fake_process.hpp"
#include "support/temp_folder.hpp"

namespace zv::diagnostics {
namespace {

namespace fs = std::filesystem;
using model::EventLogEntry;
using platform::ProcessOutput;

}  // namespace
}  // namespace zv::diagnostics

namespace zv::model {
// Readable failure output for row comparisons.
void PrintTo(const EventLogEntry& e, std::ostream* os) {
    *os << "{" << e.channel << "|" << e.level << "|" << e.time_created << "|" << e.provider << "|" << e.event_id << "|"
        << e.summary << "}";
}
}  // namespace zv::model

namespace zv::diagnostics {
namespace {

// Attributes use single quotes because one test places this text between double quotes in a shell
// script, where a double quote would end the string. The arguments are inserted without escaping.
std::string event_xml(std::string_view provider, std::string_view id, std::string_view level,
                      std::string_view time = "2026-03-01T08:15:00.1234567Z") {
    return "<Event xmlns='http://schemas.microsoft.com/win/2004/08/events/event'><System><Provider Name='" +
           std::string(provider) + "' Guid='{x}'/><EventID Qualifiers='0'>" + std::string(id) + "</EventID><Level>" +
           std::string(level) + "</Level><TimeCreated SystemTime='" + std::string(time) +
           "'/></System><EventData><Data>x</Data></EventData></Event>";
}

// A runner that answers each log with the given output (exit code 0).
test::FakeProcessRunner answering(std::string application, std::string system) {
    test::FakeProcessRunner runner;
    // The texts are captured by copy because the runner is returned and its handler outlives the
    // parameters.
    runner.handler = [=](const test::FakeProcessRunner::Call& call) -> Result<ProcessOutput, platform::ProcessError> {
        // Argument 0 is "qe" and argument 1 the log's name; a name other than Application gets the
        // System text.
        return ProcessOutput{0, call.arguments.at(1) == "Application" ? application : system, ""};
    };
    return runner;
}

TEST(EventLogs, ReadsElementsByPlainTextSearch) {
    // The value runs from the end of the first tag that starts with the name to the next exact
    // closing tag, with outer white space trimmed. Searching "Level" in the fourth case therefore
    // opens at <LevelName>, passes over </LevelName> and stops at </Level>. A missing piece gives
    // no value rather than an empty one.
    const struct {
        std::string_view event, name;
        std::optional<std::string> expected;
    } cases[] = {
        {"<Level>2</Level>", "Level", "2"},
        {"<Level>\n  3 \t</Level>", "Level", "3"},
        {"<EventID Qualifiers='16384'>7036</EventID>", "EventID", "7036"},
        {"<LevelName>x</LevelName><Level>2</Level>", "Level", "x</LevelName><Level>2"},  // names match as prefixes
        {"<Level>1</Level><Level>2</Level>", "Level", "1"},
        {"<Level/>", "Level", std::nullopt},
        {"<Level>2", "Level", std::nullopt},
        {"<Level", "Level", std::nullopt},
        {"<Data>a &amp; b</Data>", "Data", "a &amp; b"},  // entities stay as written
        {"no element", "Level", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(read_event_element(c.event, c.name), c.expected) << c.event;
}

TEST(EventLogs, TurnsEventsIntoRows) {
    // Only "<Event" followed by a space may begin an event, since <Events>, <EventID> and
    // <EventData> share the prefix. Were <Events> taken for one, the stray level 9 would give a
    // ninth row. The last event breaks off inside its provider name and must still give a row.
    const std::string output = "<?xml version='1.0'?><Events><Level>9</Level>" +
                               event_xml("Application Error", "1000", "2") + event_xml("Crit", "41", "1") +
                               event_xml("Warn", "7", "3") + event_xml("Info", "8", "4") +
                               event_xml("Long", "9", "10") +
                               "<Event xmlns='e'><System><Provider Name=''/><EventID>1000</EventID></System></Event>"
                               "<Event ><System><TimeCreated SystemTime='2026-01-01T00:00:00Z'/></System></Event>"
                               "<Event x><Provider Name='Cut";
    auto runner = answering(output, "");
    const std::vector<EventLogEntry> rows = collect_event_logs(runner);
    // Levels 1, 2 and 3 have labels of their own, and 4 and 10 share the information label, so
    // "10" must not be read as a 1. A missing level counts as an error. A missing provider becomes
    // "Unknown", but one that is present and empty stays empty.
    const std::vector<EventLogEntry> expected = {
        {"Application", "エラー", "2026-03-01T08:15:00.1234567Z", "Application Error", "1000",
         "Application Error (ID: 1000)"},
        {"Application", "重大", "2026-03-01T08:15:00.1234567Z", "Crit", "41", "Crit (ID: 41)"},
        {"Application", "警告", "2026-03-01T08:15:00.1234567Z", "Warn", "7", "Warn (ID: 7)"},
        {"Application", "情報", "2026-03-01T08:15:00.1234567Z", "Info", "8", "Info (ID: 8)"},
        {"Application", "情報", "2026-03-01T08:15:00.1234567Z", "Long", "9", "Long (ID: 9)"},
        {"Application", "エラー", "", "", "1000", " (ID: 1000)"},
        {"Application", "エラー", "2026-01-01T00:00:00Z", "Unknown", "-", "Unknown (ID: -)"},
        {"Application", "エラー", "", "Cut", "-", "Cut (ID: -)"},
    };
    EXPECT_EQ(rows, expected);
}

TEST(EventLogs, RunsTheToolOncePerLogWithItsQuery) {
    auto runner = answering("", "");
    EXPECT_TRUE(collect_event_logs(runner).empty());
    ASSERT_EQ(runner.calls.size(), 2u);
    // /c:20 limits the answer to 20 events and /rd:true asks for the newest first. The query is
    // one argument, spaces included, with no shell quoting.
    const std::vector<std::string> expected = {"qe",    "System",   "/q:*[System[(Level=1 or Level=2 or Level=3)]]",
                                               "/c:20", "/rd:true", "/f:xml"};
    EXPECT_EQ(runner.calls[0].program, "wevtutil");
    EXPECT_EQ(runner.calls[0].arguments.at(1), "Application");
    EXPECT_EQ(runner.calls[1].arguments, expected);
    EXPECT_FALSE(runner.calls[1].detached);
}

TEST(EventLogs, ApplicationRowsComeFirstAndAFailedLogGivesNone) {
    // The ids count up so that the rows show the tool's order being kept: 0 to 19 are the
    // Application rows, and 20 to 22 the System rows.
    std::string twenty, three;
    for (int i = 0; i < 20; ++i) twenty += event_xml("A", std::to_string(i), "2");
    for (int i = 0; i < 3; ++i) three += event_xml("S", std::to_string(i), "3");
    auto runner = answering(twenty, three);
    const auto rows = collect_event_logs(runner);
    ASSERT_EQ(rows.size(), 23u);
    EXPECT_EQ(rows[19].summary, "A (ID: 19)");
    EXPECT_EQ(rows[20].channel, "System");
    EXPECT_EQ(rows[22].summary, "S (ID: 2)");

    // A refused query (non-zero exit) drops that log only, even when it printed events.
    test::FakeProcessRunner refusing;
    refusing.handler = [&](const test::FakeProcessRunner::Call& call) -> Result<ProcessOutput, platform::ProcessError> {
        // Both logs print the same three events and only the exit code differs, so three rows, the
        // first of them from System, show that the refused output was dropped.
        return ProcessOutput{call.arguments.at(1) == "Application" ? 5 : 0, three, ""};
    };
    const auto only_system = collect_event_logs(refusing);
    ASSERT_EQ(only_system.size(), 3u);
    EXPECT_EQ(only_system[0].channel, "System");
}

TEST(EventLogs, InvalidUtf8IsReplaced) {
    // The byte FF cannot occur in UTF-8. The hex escape ends before "N" only because that is no
    // hex digit; a letter from A to F there would become part of it.
    auto runner = answering(event_xml("Bad\xFFName", "1", "2"), "");
    const auto rows = collect_event_logs(runner);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].provider, "Bad\uFFFDName");
}

// The real runner against a stand-in tool placed on PATH.
class EventLogToolTest : public test::TempFolderTest {
protected:
    // PATH holds nothing but the test folder, so a wevtutil installed elsewhere cannot be picked
    // up. The script can then use only shell built-ins such as printf and echo.
    void SetUp() override {
        TempFolderTest::SetUp();
        const char* old = std::getenv("PATH");
        // The value is copied because setenv may invalidate the pointer that getenv returned.
        saved_path_ = old ? old : "";
        ::setenv("PATH", dir_.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", saved_path_.c_str(), 1);
        TempFolderTest::TearDown();
    }

    void install_tool(const std::string& script) {
        const fs::path tool = dir_ / "wevtutil";
        // The stream is a temporary, closed at the end of this statement. Linux refuses to execute
        // a file that is still open for writing.
        std::ofstream(tool) << script;
        fs::permissions(tool, fs::perms::owner_all);
    }

    std::string saved_path_;
    // Constructed before SetUp changes PATH, so the tests rely on the tool being looked up when it
    // is run.
    platform::LinuxProcessRunner runner_;
};

// The test folder is empty here, so the tool cannot be started; that counts as no events, not as a
// failure.
TEST_F(EventLogToolTest, MissingToolGivesNoRows) { EXPECT_TRUE(collect_event_logs(runner_).empty()); }

TEST_F(EventLogToolTest, ReadsTheToolsOutputForBothLogs) {
    // The stand-in refuses any other argument list (exit 5), which would leave the rows empty.
    install_tool(
        "#!/bin/sh\n"
        "[ \"$#\" -eq 6 ] && [ \"$1\" = qe ] && [ \"$3\" = '/q:*[System[(Level=1 or Level=2 or Level=3)]]' ] &&\n"
        "  [ \"$4\" = /c:20 ] && [ \"$5\" = /rd:true ] && [ \"$6\" = /f:xml ] || { echo \"bad: $*\" >&2; exit 5; }\n"
        "case \"$2\" in\n"
        "  Application) printf '%s' \"" +
        event_xml("Application Error", "1000", "2") +
        "\" ;;\n"
        "  System) printf '%s' \"" +
        event_xml("Service Control Manager", "7031", "1") + event_xml("disk", "153", "3") +
        "\" ;;\n"
        "  *) exit 15 ;;\n"
        "esac\n");
    const auto rows = collect_event_logs(runner_);
    // One Application event and two System events, so rows[1] is the first from System.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].summary, "Application Error (ID: 1000)");
    EXPECT_EQ(rows[1].channel, "System");
    EXPECT_EQ(rows[1].level, "重大");
    EXPECT_EQ(rows[2].summary, "disk (ID: 153)");
}

}  // namespace
}  // namespace zv::diagnostics
