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

}  // namespace zv::privacy
