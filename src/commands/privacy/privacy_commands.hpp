#pragma once
// The privacy check of a guide's pictures: the scan that finds personal data and records each new
// finding as pending, and the mask that pixelates chosen findings in the stored picture. Both
// cover every capture an export of the guide can show: those of top-level steps, of their
// sub-steps and of the steps directly inside branch cases.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commands/app_state.hpp"
#include "model/capture.hpp"
#include "model/command_results.hpp"
#include "platform/shell.hpp"
#include "util/result.hpp"

namespace zv::commands {

// Told once before the first picture and after each one: how many of how many pictures are checked.
// Called from the scan's threads, one call at a time.
using ScanProgress = std::function<void(std::uint64_t checked, std::uint64_t total)>;

// Every finding of every such capture after the scan, labelled with its top-level step, and one
// warning per picture that could not be read (the missing language pack only once). The guide is
// stored only when a finding was added. A picture is recognised only the first time its content is
// scanned; later scans take what was found then, so that they add nothing to a picture that did not
// change. The vault lock is held only to read the guide and each picture and to store the findings,
// never through recognition: a picture stored anew meanwhile, or a step added, is scanned too before
// the findings are stored. A guide deleted meanwhile is read no further: the scan finishes the
// pictures in hand and answers as for a guide that is not there.
Result<model::PrivacyScanResult, std::string> scan_guide_privacy(AppState& state, std::string guide_id,
                                                                 const ScanProgress& progress = {});

// The scan as the front end runs it, beside the event loop, telling its progress to the page with
// the event "privacy://scan-progress" (a PrivacyScanProgress).
Result<model::PrivacyScanResult, std::string> scan_guide_privacy_reporting(platform::AppHandle& app, AppState& state,
                                                                           std::string guide_id);

// Pixelates each named finding in the picture and records a mask annotation for it; a finding
// whose pixelation fails stays as it was. The capture as stored, with the hash of its new picture.
// What the scan found on the picture before carries over to the masked picture, less what lay under
// the masks, so that the next scan need not read it again. The masked picture replaces the unmasked
// one wherever it is shown: every capture of the guide, of its revisions, of other guides and of the
// recovery copy that shows the file takes its hash and its masked findings (see
// picture_replacement.hpp). Once a finding is masked, the texts that each step showing the picture
// took from the screen and the keyboard lose their addresses and numbers too: its window title and
// control name, and its sentences that the user has not changed (mask_screen_texts).
Result<model::CaptureItem, std::string> apply_privacy_mask(AppState& state, std::string guide_id,
                                                           std::string capture_id,
                                                           std::vector<std::string> finding_ids);

// Whether a new finding's rectangle overlaps a stored one by at least 30 % of the smaller area.
bool is_duplicate_finding(const model::Rect& stored, const model::Rect& found);

}  // namespace zv::commands
