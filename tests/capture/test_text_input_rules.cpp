/*
 * Checks the rules that decide whether typed text may be recorded, and the buffer that collects
 * it. The rules look at the program's name, the window's title, the kind of field and three flags.
 * The buffer takes characters one at a time, hands the text over as a whole and is empty
 * afterwards; the last test scans its memory to see that nothing of the text remains.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/text_input_rules.hpp"
#include "capture/typed_text.hpp"
#include "model/settings.hpp"

namespace zv::capture {
namespace {

TEST(ExcludedApp, WholeProgramNamesMatchWithoutAsciiCaseOrExeEnding) {
    // The ending is ignored on both sides: "tool" matches the entry "Tool.exe", and "PLAIN.exe"
    // matches "plain".
    const std::vector<std::string> excluded = {"Tool.exe", "unknown.exe", "ÄPP.exe", "plain"};
    EXPECT_TRUE(is_excluded_app("tool.exe", excluded));
    EXPECT_TRUE(is_excluded_app("TOOL.EXE", excluded));
    EXPECT_TRUE(is_excluded_app("tool", excluded));
    EXPECT_TRUE(is_excluded_app("PLAIN.exe", excluded));
    EXPECT_TRUE(is_excluded_app("unknown.exe", excluded));
    EXPECT_FALSE(is_excluded_app("tools", excluded));
    // Only an ending at the very end is dropped, and blanks are not trimmed.
    EXPECT_FALSE(is_excluded_app("tool.exe.bak", excluded));
    EXPECT_FALSE(is_excluded_app(" tool.exe", excluded));
    EXPECT_FALSE(is_excluded_app("äPP.exe", excluded));  // only ASCII letters fold
    EXPECT_TRUE(is_excluded_app("ÄpP.EXE", excluded));
    EXPECT_FALSE(is_excluded_app("unknown.exe", {}));
}

TEST(ExcludedApp, TheDefaultPasswordManagersAlsoMatchTheirLinuxPrograms) {
    // The list comes from the real default settings, so an entry removed there fails here.
    const std::vector<std::string> defaults = model::default_app_settings().excluded_apps;
    for (const char* program : {"1password", "bitwarden", "keepassxc", "keepass2", "KeePass.exe", "Bitwarden.exe"}) {
        EXPECT_TRUE(is_excluded_app(program, defaults)) << program;
    }
    // "keepassx" is only the beginning of a listed name and "bitwarden-cli" goes on after one;
    // neither may match.
    for (const char* program : {"keepassx", "bitwarden-cli", "firefox-esr", "unknown.exe"}) {
        EXPECT_FALSE(is_excluded_app(program, defaults)) << program;
    }
}

TEST(PrivateBrowsingTitle, MarkersInAnyAsciiCase) {
    struct Case {
        const char* title;
        bool is_private;
    };
    // A marker may stand anywhere in the title but must be complete: two blanks in "private
    // browsing" or the shorter "Private browse" do not count.
    for (const auto& c : std::vector<Case>{
             {"New tab - Work - Microsoft Edge InPrivate", true},
             {"Bank - inprivate", true},
             {"Search - Chromium (INCOGNITO)", true},
             {"Mozilla Firefox Private Browsing", true},
             {"private  browsing", false},
             {"Private browse of a page", false},
             {"新しいタブ - シークレット", true},
             {"プライベート ウィンドウ", true},
             {"Inbox", false},
             {"", false},
         }) {
        EXPECT_EQ(is_private_browsing_title(c.title), c.is_private) << c.title;
    }
}

TEST(ShouldRecordTextInput, OnlyWantedTextInPlainFieldsOfOrdinaryWindows) {
    const std::optional<std::string> edit = "Edit";
    // The base case; the refusals below each change one argument of it. The first flag must be
    // true and the other two false.
    EXPECT_TRUE(should_record_text_input(true, false, false, "Notes", edit));
    EXPECT_TRUE(should_record_text_input(true, false, false, "Notes", std::string("Document")));
    EXPECT_FALSE(should_record_text_input(false, false, false, "Notes", edit));
    EXPECT_FALSE(should_record_text_input(true, true, false, "Notes", edit));
    EXPECT_FALSE(should_record_text_input(true, false, true, "Notes", edit));
    EXPECT_FALSE(should_record_text_input(true, false, false, "Notes - InPrivate", edit));
    // An unknown kind of field is refused, and the kinds compare with case: "edit" is not "Edit".
    EXPECT_FALSE(should_record_text_input(true, false, false, "Notes", std::nullopt));
    EXPECT_FALSE(should_record_text_input(true, false, false, "Notes", std::string("edit")));
    EXPECT_FALSE(should_record_text_input(true, false, false, "Notes", std::string("ComboBox")));
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(TypedText, HoldsSixtyFourCharactersAndEditsTheLast) {
    TypedText text;
    // With nothing typed the result is nullopt, not an empty string.
    EXPECT_EQ(text.take_typed_text(), std::nullopt);
    text.pop_typed_char();  // nothing to remove
    // The 65th character is dropped: 64 remain, the pop leaves 63, and Z makes 64 again. Had it
    // been kept, 64 letters would stand before the Z.
    for (int i = 0; i < 65; ++i) text.push_typed_char(U'a');
    text.pop_typed_char();
    text.push_typed_char(U'Z');
    EXPECT_EQ(text.take_typed_text(), repeated("a", 63) + "Z");
    EXPECT_TRUE(text.empty());

    // The limit counts characters, not bytes.
    for (int i = 0; i < 65; ++i) text.push_typed_char(U'あ');
    text.pop_typed_char();
    text.push_typed_char(U'😀');
    // In UTF-8 this is 63 x 3 + 4 = 193 bytes, far more than 64.
    EXPECT_EQ(text.take_typed_text(), repeated("あ", 63) + "😀");

    // Blanks alone are still a text, and the buffer can be used again after a take.
    for (int i = 0; i < 3; ++i) text.push_typed_char(U' ');
    EXPECT_EQ(text.take_typed_text(), "   ");
}

// Scans the buffer's own memory for a text.
bool holds_bytes(const TypedText& text, std::string_view bytes) {
    // This sees only bytes inside the object itself; text kept on the heap would escape the scan.
    std::string_view memory(reinterpret_cast<const char*>(&text), sizeof text);
    return memory.find(bytes) != std::string_view::npos;
}

TEST(TypedText, LeavesNoTraceOnceTakenOrWiped) {
    TypedText text;
    for (char32_t c : U"hunter2") {
        // Looping over a string literal also visits its closing zero, which is no typed character.
        if (c != 0) text.push_typed_char(c);
    }
    text.pop_typed_char();  // the removed "2" stays in the storage until the wipe
    // Shows that the scan can find the text at all; without this the checks for absence below
    // would prove nothing.
    EXPECT_TRUE(holds_bytes(text, "hunter2"));
    EXPECT_EQ(text.take_typed_text(), "hunter");
    // Looks for a shorter piece, so that a wipe which clears only the end is noticed too.
    EXPECT_FALSE(holds_bytes(text, "hunt"));

    text.push_typed_char(U'q');
    text.push_typed_char(U'x');
    text.wipe();
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(holds_bytes(text, "qx"));
}

}  // namespace
}  // namespace zv::capture
