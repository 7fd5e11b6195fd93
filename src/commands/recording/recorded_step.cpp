/*
 * Builds the records the recorder stores: a step with its single capture, and the annotations laid
 * over that picture. Highlight and mask both go through one helper that gives them a fresh id, and
 * the finished annotations reach assemble_step inside the facts. An id that cannot be made yields
 * an empty optional instead of a record without an id.
 */
#include "commands/recording/recorded_step.hpp"

#include <algorithm>
#include <utility>

#include "commands/capture_files.hpp"
#include "commands/recording/recording_texts.hpp"
#include "util/uuid.hpp"

namespace zv::commands {
namespace texts = recording_texts;
namespace {

// Joins the prefix directly to the UUID, so "step-" gives "step-<uuid>". A failed random source is
// passed on as nullopt.
std::optional<std::string> new_id(std::string_view prefix) {
    auto uuid = util::random_uuid_v4();
    if (!uuid) return std::nullopt;
    return std::string(prefix) + *uuid;
}

std::optional<model::AnnotationItem> rect_annotation(std::string_view id_prefix, std::string_view kind,
                                                     std::string_view source, const model::Rect& rect,
                                                     model::AnnotationStyle style) {
    auto id = new_id(id_prefix);
    if (!id) return std::nullopt;
    return model::AnnotationItem{
        .id = std::move(*id),
        .kind = std::string(kind),
        .source = std::string(source),
        .geometry = {model::RectShape{rect.x, rect.y, rect.w, rect.h}},
        .style = std::move(style),
        .text = std::nullopt,
    };
}

}  // namespace

std::optional<model::StepItem> assemble_step(StepFacts facts, const image::CapturedImage& picture,
                                             std::string_view language, std::string timestamp) {
    auto step_id = new_id(texts::kStepIdPrefix);
    auto capture_id = new_id(texts::kCaptureIdPrefix);
    // Both ids are needed before anything is built: one missing id drops the whole step.
    if (!step_id || !capture_id) return std::nullopt;

    model::CaptureItem capture;
    // The picture's name is derived from the capture id, so this must come before the next line
    // moves that id away.
    capture.image_file = capture_image_name(*capture_id);
    capture.id = std::move(*capture_id);
    capture.sha256 = picture.sha256;
    capture.display_id = picture.display_id;
    capture.width = picture.width;
    capture.height = picture.height;
    capture.annotations = std::move(facts.annotations);

    model::StepItem step;
    step.id = std::move(*step_id);
    step.action = std::move(facts.action);
    // Set after the action is moved in, since that move would overwrite an earlier time stamp.
    step.action.timestamp = std::move(timestamp);
    step.target = std::move(facts.target);
    // The false marks the sentence as not edited by the user; mask_screen_texts skips edited
    // sentences, so this one stays open to later masking.
    step.text.emplace(std::string(language), model::StepInstructionEntry{std::move(facts.sentence), false});
    step.captures.push_back(std::move(capture));
    return step;
}

std::optional<model::AnnotationItem> highlight_annotation(const model::Rect& rect) {
    model::AnnotationStyle style;
    style.color = std::string(texts::kHighlightColor);
    style.stroke_width = texts::kHighlightStrokeWidth;
    return rect_annotation(texts::kHighlightIdPrefix, texts::kHighlightKind, texts::kHighlightSource, rect,
                           std::move(style));
}

std::optional<model::AnnotationItem> password_mask_annotation(const model::Rect& rect) {
    model::AnnotationStyle style;
    style.method = std::string(texts::kPasswordMaskMethod);
    return rect_annotation(texts::kPasswordMaskIdPrefix, texts::kPasswordMaskKind, texts::kPasswordMaskSource, rect,
                           std::move(style));
}

// A click at (100, 100) gives the box (76, 84, 48, 32), with the point in its centre. Near the
// left or top edge the corner stops at 0 and the size stays: (10, 5) gives (0, 0, 48, 32). The
// subtraction is done in 64 bits so that an extreme coordinate cannot overflow.
model::Rect fallback_highlight_rect(std::int32_t x, std::int32_t y) {
    return {static_cast<double>(std::max<std::int64_t>(std::int64_t{x} - texts::kFallbackHighlightLeft, 0)),
            static_cast<double>(std::max<std::int64_t>(std::int64_t{y} - texts::kFallbackHighlightUp, 0)),
            texts::kFallbackHighlightWidth, texts::kFallbackHighlightHeight};
}

}  // namespace zv::commands
