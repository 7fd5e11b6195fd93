#pragma once
// The recorder's own step data: the XML report that its main page embeds, with one <EachAction>
// element per recorded action in recording order.

#include <string>
#include <string_view>
#include <vector>

namespace zv::importer {

struct RecordedAction {
    std::string description;      // e.g. User left click on "OK (button)" in "Dialog"; may be empty
    std::string screenshot_file;  // the Content-Location of its screenshot part; may be empty
};

// Every <EachAction> element of `page`, in document order, with the texts of its <Description> and
// <ScreenshotFileName> (XML references decoded, white space trimmed).
std::vector<RecordedAction> read_recorded_actions(std::string_view page);

}  // namespace zv::importer
