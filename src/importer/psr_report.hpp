#pragma once
// The recorder's own step data: the XML report that its main page embeds, with one <EachAction>
// element per recorded action in recording order.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zv::importer {

// The most characters a step's text keeps. A recorded step's own text is a sentence or two; a longer
// one is cut, so that no one text can make a guide of it costly.
inline constexpr std::size_t kLongestStepText = 4096;

// More steps than any recording holds: a document giving more is refused before any picture is
// decoded.
inline constexpr std::size_t kMaxRecordedSteps = 5'000;

struct RecordedAction {
    std::string description;      // e.g. User left click on "OK (button)" in "Dialog"; may be empty
    std::string screenshot_file;  // the Content-Location of its screenshot part; may be empty
};

// Hands `keep` every <EachAction> element of `page`, in document order, with the texts of its
// <Description> and <ScreenshotFileName> (each cut to kLongestStepText characters, XML references
// decoded, white space trimmed), until `keep` returns false; returns whether it took them all.
bool read_recorded_actions(std::string_view page, const std::function<bool(RecordedAction)>& keep);

}  // namespace zv::importer
