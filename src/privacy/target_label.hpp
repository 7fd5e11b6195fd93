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

// The text recognised inside `area` (picture pixels), lines joined with a space, its addresses and
// numbers replaced by the mask mark (mask_personal_data_in_text), cut to 31 characters plus "…".
// None when the area is smaller than 4 × 4 pixels once clipped to the picture, when nothing stands
// out in it or nothing alphanumeric is read, or on any failure. The area is prepared for
// recognition first (prepare_label_picture): its text alone, scaled to a readable size, read as one
// line where it is one. With `only_if_ready`, also none when no recogniser is loaded and free at
// once: the call never waits for language data to load.
std::optional<std::string> recognize_target_label(platform::OcrEngine& engine, std::span<const std::uint8_t> png,
                                                  const model::Rect& area, bool only_if_ready = false);

// The reading of a control's text cleaned of what the recogniser took from around the text: a
// mnemonic's underline inside a word read again without it ("S_elect Select"), words of neither
// letters nor digits (a border or an arrow read as "|" or "ーー"; the signs a label is written with,
// "&", "+", "=", stay), a lone small letter at either end beside longer words (an icon read as "e"),
// the same words read twice ("9 9"); nothing at all when three or more words are each a single
// character (the ticks of a scale). Trimmed; a reading with nothing to clean keeps its spacing.
std::string clean_label_reading(std::string_view reading);

// The first 31 characters of `text`.
std::string truncate_target_label(std::string_view text);

}  // namespace zv::privacy
