#include "privacy/damaged_reading.hpp"

#include <gtest/gtest.h>

namespace zv::privacy {
namespace {

TEST(DamagedReading, TheNameReplacesOnlyAReadingThatIsTheNameDamaged) {
    const struct {
        const char* reading;
        const char* name;
        bool damaged;
    } cases[] = {
        // Cut by the highlight, at either end, or cut short with the ellipsis.
        {"Save", "Save As", true},
        {"pen", "Open", true},
        {"Open all documents in this fol…", "Open all documents in this folder", true},
        // A few characters misread: look-alikes, letter case, one other character in four.
        {"x", "×", true},
        {"0K", "OK", true},
        {"ok", "OK", true},
        {"Opem", "Open", true},
        {"Cancal", "Cancel", true},
        {"SaveAs", "Save As", true},
        // The name with a shortcut or a value drawn beside it, read well or not.
        {"Red Ctrl+R", "Red", true},
        {"Green Ctri+G", "Green", true},
        {"Ope Ctrl+O", "Open", true},
        {"Full Screen F11", "Full Screen", true},
        {"50 +", "+", true},
        {"− 2.5", "−", true},
        // The same text: the reading stays as it is.
        {"Open", "Open", false},
        {" Open ", "Open", false},
        // Other text than the name.
        {"Cancel", "OK", false},
        {"Redo", "Undo", false},
        {"Copy", "Cut", false},
        {"7", "8", false},
        {"+", "−", false},
        {"Search", "Click icon to change mode", false},
        {"Open Recent", "Open", false},
        {"Save changes", "Save", false},
        {"Opening", "Open", false},
        // Only what stands beside a name, or nothing to compare with.
        {"Ctrl+R", "Red", false},
        {"50", "+", false},
        {"Open", "", false},
        {"Open", " ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reading) + " / " + c.name);
        EXPECT_EQ(is_damaged_reading(c.reading, c.name), c.damaged);
    }
}

// An icon read as letters, or as characters of a script other than the name's, is no text of its
// own; the name itself, or a word of a script written in one or two characters beside a name in
// that script, is.
TEST(DamagedReading, AReadingOfOneOrTwoCharactersThatIsNoWordOfTheNameGivesWayToIt) {
    const struct {
        const char* reading;
        const char* name;
        bool gives_way;
    } cases[] = {
        {"ay", "Copy", true},
        {"Q", "Find and Replace...", true},
        {"Q…", "Find and Replace...", true},
        {"ie,", "Save", true},
        {"7", "8", true},
        {"Ope", "Open", true},
        {"OK", "OK", false},
        {"7", "7", false},
        {"ビブ", "Save", true},
        {"ロ", "Copy", true},
        {"印刷", "保存", false},
        {"Cancel", "OK", false},
        {"Copy", "Cut", false},
        {"+", "−", false},
        {"ay", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reading) + " / " + c.name);
        EXPECT_EQ(reading_gives_way(c.reading, c.name), c.gives_way);
    }
}

}  // namespace
}  // namespace zv::privacy
