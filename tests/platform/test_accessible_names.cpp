#include "platform/linux/accessible_names.hpp"

#include <gtest/gtest.h>

namespace zv::platform {
namespace {

TEST(AccessibleNames, WhatToolkitsWriteWhereNoNameWasGivenIsNoNameAndRealNamesStayWhole) {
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
        // A mnemonic's underscore.
        {"Page _1", "Page 1"},
        {"_Save", "Save"},
        {"S_elect All", "Select All"},
        // One text written twice.
        {"7 7", "7"},
        {"+ +", "+"},
        {"mod mod", "mod"},
        {"× ×", "×"},
        {"Save As Save As", "Save As"},
        // Real names, whole.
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

}  // namespace
}  // namespace zv::platform
