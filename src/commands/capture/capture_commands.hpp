#pragma once
// The commands that take or read pictures outside a recording: capture targets, single and
// scrolling screenshots, retaking a step's picture, the desktop clean mode, text recognition on a
// stored picture and the preview border.

#include <cstdint>
#include <string>

#include "commands/app_state.hpp"
#include "model/command_results.hpp"
#include "model/export_options.hpp"
#include "model/guide_item.hpp"
#include "util/result.hpp"

namespace zv::commands {

// The displays and the windows worth offering, topmost first.
model::CaptureTargets list_capture_targets(const PlatformServices& platform);

// The picture as "single-" / "scroll-" and a UUID, stored as "images/<id>.png" when the vault is
// open and unlocked (otherwise, or when the store fails, only returned).
Result<model::CaptureImageResult, std::string> capture_single_screenshot(AppState& state, model::CaptureScope scope);
Result<model::CaptureImageResult, std::string> capture_scrolling_screenshot(AppState& state, model::CaptureScope scope,
                                                                            std::uint32_t max_scrolls);

// Captures first, then replaces the picture of the top-level step's capture (same image name),
// its hash and size, drops its findings and, unless kept, its annotations. An unknown capture id
// changes nothing but still stores the guide. The step as stored.
Result<model::StepItem, std::string> retake_step_capture(AppState& state, std::string guide_id, std::string step_id,
                                                         std::string capture_id, model::CaptureScope scope,
                                                         bool keep_annotations);

// {"applied": whether the desktop has an icon view to hide or show}.
model::FlagMapResult set_desktop_clean_mode(PlatformServices& platform, bool hide_icons);

// Text recognition on a stored picture, loaded under the vault lock and read without it.
Result<model::OcrResult, std::string> extract_text_from_capture(AppState& state, std::string image_file);

Result<void, std::string> show_capture_preview_border(PlatformServices& platform, model::Rect rect);
Result<void, std::string> hide_capture_preview_border(PlatformServices& platform);

}  // namespace zv::commands
