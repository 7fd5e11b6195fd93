#pragma once
// The label of a clicked element, read from the highlighted area of the step's capture.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/geometry.hpp"
#include "platform/ocr_engine.hpp"

namespace zv::privacy {

// The text recognised inside `area` (picture pixels), lines joined with a space, cut to 31
// characters plus "…". None when the area is smaller than 4 × 4 pixels once clipped to the
// picture, when nothing stands out in it or nothing alphanumeric is read, or on any failure. The
// area is prepared for recognition first (prepare_label_picture): its text alone, scaled to a
// readable size, read as one line where it is one. With `only_if_ready`, also none
// when no recogniser is loaded and free at once: the call never waits for language data to load.
std::optional<std::string> recognize_target_label(platform::OcrEngine& engine, std::span<const std::uint8_t> png,
                                                  const model::Rect& area, bool only_if_ready = false);

// The first 31 characters of `text`.
std::string truncate_target_label(std::string_view text);

}  // namespace zv::privacy
