#include "platform/linux/accessible_names.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zv::platform {
namespace {

TEST(AccessibleNames, WhatToolkitsWriteWhereNoNameWasGivenIsNoNameAndRealNamesStayAsWritten) {
    const struct {
        const char* reported;
        std::optional<std::string> readable;
    } cases[] = {
        // Class names, icon names and role words.
        {"GtkEntry", std::nullopt},
        {"GtkPopoverMenuBar", std::nullopt},
        {"AdwGizmo", std::nullopt},
        {"emblem-important-symbolic", std::nullopt},
        {"edit-find-symbolic", std::nullopt},
        {"emblem-default", std::nullopt},
        {"label", std::nullopt},
        {"button", std::nullopt},
        {"filler", std::nullopt},
        {"", std::nullopt},
        {" \t", std::nullopt},
        // Real names, as written: with nothing else to read them against, an underscore or a
        // repeated word is the name's own.
        {"my_report.pdf", "my_report.pdf"},
        {"user_name", "user_name"},
        {"_hidden_start.txt", "_hidden_start.txt"},
        {"Page _1", "Page _1"},
        {"Bora Bora", "Bora Bora"},
        {"New York New York", "New York New York"},
        {"7 7", "7 7"},
        {"Save & Close", "Save & Close"},
        {"Plan B", "Plan B"},
        {"Gtk", "Gtk"},
        {"Gtkfoo", "Gtkfoo"},
        {"GTK Widget Factory", "GTK Widget Factory"},
        {"Label", "Label"},
        {"Menu", "Menu"},
        {"snake_case_name", "snake_case_name"},
        {"a_", "a_"},
        {"9 9 9", "9 9 9"},
        {"Symbolic", "Symbolic"},
        {"+", "+"},
        {" padded ", " padded "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        EXPECT_EQ(readable_name(c.reported), c.readable);
    }
}

// GTK 4 reports a button's label as it was given, mnemonic and all, joined to the name of the label
// inside it ("_Inform Inform"); a stack page's tab reports its title ("Page _1") over a label
// showing "Page 1"; a file chooser's cell shows its name as its text.
TEST(AccessibleNames, AMnemonicOrARepeatGoesOnlyWhereTheSameTextIsShownBesideTheName) {
    const struct {
        const char* reported;
        std::vector<std::string_view> shown;
        std::optional<std::string> readable;
    } cases[] = {
        {"_Inform Inform", {"Inform"}, "Inform"},
        {"S_elect Select", {"Select"}, "Select"},
        {"_Message Dialog Message Dialog", {"Message Dialog"}, "Message Dialog"},
        {"Page _1", {"Page 1"}, "Page 1"},
        {"7 7", {"7"}, "7"},
        {"× ×", {"Multiply", "×"}, "×"},
        {"Save _As Save As", {"Save As"}, "Save As"},
        // The same text shown: nothing to take out.
        {"my_report.pdf", {"my_report.pdf"}, "my_report.pdf"},
        {"Bora Bora", {"Bora Bora"}, "Bora Bora"},
        {" padded ", {"padded"}, " padded "},
        // Another text shown: the underscore or the repeat stays.
        {"my_report.pdf", {"myreport"}, "my_report.pdf"},
        {"user_name", {"user", "name"}, "user_name"},
        {"New York New York", {"New York", "York"}, "New York"},
        {"New York New York", {"York"}, "New York New York"},
        {"Bora Bora", {"Bor", "", " "}, "Bora Bora"},
        {"a__b", {"ab"}, "a__b"},
        {"Save_", {"Save"}, "Save_"},
        {"_A_B", {"AB"}, "_A_B"},
        {"7 7 7", {"7"}, "7 7 7"},
        {"77", {"7"}, "77"},
        // No name stays no name, whatever is shown beside it.
        {"GtkImage", {"GtkImage"}, std::nullopt},
        {"", {"Open"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        EXPECT_EQ(readable_name(c.reported, c.shown), c.readable);
    }
}

}  // namespace
}  // namespace zv::platform
