#pragma once
// The records of one recorded step: the step with its one capture, and the two annotations the
// recorder adds by itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/captured_image.hpp"
#include "model/capture.hpp"
#include "model/geometry.hpp"
#include "model/guide_item.hpp"

namespace zv::commands {

// What the recorder learnt about an event, before ids and the time are given to it.
struct StepFacts {
    model::ActionInfo action;  // without its time stamp
    model::TargetInfo target;
    std::string sentence;
    std::vector<model::AnnotationItem> annotations;
};

// The step with fresh ids, its sentence in `language` and one capture of `picture`, stamped with
// `timestamp`; none when no random id can be had.
std::optional<model::StepItem> assemble_step(StepFacts facts, const image::CapturedImage& picture,
                                             std::string_view language, std::string timestamp);

// The red box around a clicked control; none when no random id can be had.
std::optional<model::AnnotationItem> highlight_annotation(const model::Rect& rect);
// The mosaic over a clicked password field; none when no random id can be had.
std::optional<model::AnnotationItem> password_mask_annotation(const model::Rect& rect);

// The highlight around a click on a control that reports no rectangle, in picture pixels.
model::Rect fallback_highlight_rect(std::int32_t x, std::int32_t y);

}  // namespace zv::commands
