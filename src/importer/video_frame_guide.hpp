#pragma once
// A new how-to guide from the frames the user chose from a video scan: one step per frame, in the
// order received, each with the frame's PNG as its capture. The frames arrive from outside the back
// end, so each is decoded first, which checks that it is a picture of a size the codecs take; its
// bytes are kept as they are, and its capture row takes the decoded picture's size, not the row's.
// Built in memory; the caller stores it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/command_results.hpp"
#include "model/guide.hpp"
#include "platform/clock.hpp"
#include "util/result.hpp"

namespace zv::importer {

struct VideoFrameGuide {
    model::GuideDocument guide;
    std::map<std::string, std::vector<std::uint8_t>> pictures;  // image file name -> PNG bytes
};

// The sentence of the n-th frame (from 1) at `seconds`, the time with one decimal.
std::string video_frame_sentence(std::size_t n, double seconds);

// Fails, before anything could be stored, at the first frame whose data URL or picture does not
// decode.
Result<VideoFrameGuide, std::string> build_guide_from_video_frames(const std::string& title,
                                                                   const std::string& language,
                                                                   const std::vector<model::VideoSceneCandidate>& rows,
                                                                   const platform::Clock& clock);

}  // namespace zv::importer
