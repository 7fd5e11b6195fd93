#pragma once
// Whether the label read from a step's picture is only the clicked control's own name, damaged in
// the reading: the picture's text is then no better than the name the application gives it.

#include <string_view>

namespace zv::privacy {

// True where `name` (the control's name from the accessibility bus) is not blank, `reading` (the
// label read from the picture, perhaps cut short with "…") is not the same text, and the reading
// matches a stretch of the name (all of it, or what a highlight cut at either end leaves) once
// shortcut words ("Ctrl+R", "F5") and values ("50", "−2.5", "100%") at either end of it may be set
// aside, at least one word staying. Characters compare with letter case aside and the look-alikes
// a recogniser confuses taken as one ("x" and "×"; "l", "I", "i", "1" and "|"; "O" and "0";
// hyphens and dashes), and at most one other character may differ (misread, missing or extra) per
// four characters of what is compared. False where the reading is other text.
bool is_damaged_reading(std::string_view reading, std::string_view name);

// True where the step is to quote `name` (the control's name from the accessibility bus, not blank)
// rather than `reading`: the reading is the name damaged (`is_damaged_reading`), or it is too short
// to be text of its own, one or two letters or digits (marks beside them aside) that are no word of
// the name (an icon's shape read as letters: "ay" for "Copy", "Q" for "Find and Replace...", "ie,"
// or "ビブ" for "Save"). Two characters of a script that writes words with so few (kanji, kana,
// hangul) are text of their own where the name is written in such a script too. A reading of other
// text stays.
bool reading_gives_way(std::string_view reading, std::string_view name);

}  // namespace zv::privacy
