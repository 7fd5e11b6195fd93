#pragma once
// Fixed texts and numbers of the recorder: the step and annotation records it writes, the event
// that announces each step, and its waits.

#include <chrono>
#include <cstdint>
#include <string_view>

namespace zv::commands::recording_texts {

inline constexpr std::string_view kStepRecordedEvent = "capture://step-recorded";

// Ids: a prefix and a random UUID; a picture is stored as "images/<capture id>.png".
inline constexpr std::string_view kStepIdPrefix = "step-";
inline constexpr std::string_view kCaptureIdPrefix = "cap-";
inline constexpr std::string_view kHighlightIdPrefix = "ann-uia-";
inline constexpr std::string_view kPasswordMaskIdPrefix = "ann-pw-";
inline constexpr std::string_view kImageFolder = "images/";
inline constexpr std::string_view kImageSuffix = ".png";

// Action types of steps other than clicks.
inline constexpr std::string_view kKeyAction = "key";
inline constexpr std::string_view kShortcutAction = "shortcut";
inline constexpr std::string_view kTextInputAction = "text_input";

// The title of a step whose window has no usable title.
inline constexpr std::string_view kUntitledWindow = "Windows";
// The control kind typed text is taken to go into when the focus cannot be read.
inline constexpr std::string_view kTypedTextControl = "Edit";

// The automatic highlight of a clicked control.
inline constexpr std::string_view kHighlightKind = "box";
inline constexpr std::string_view kHighlightSource = "auto_uia";
inline constexpr std::string_view kHighlightColor = "#EF4444";
inline constexpr double kHighlightStrokeWidth = 3.0;
// Around a click on a control without a rectangle: this far left and up of the point, this size.
inline constexpr std::int32_t kFallbackHighlightLeft = 24;
inline constexpr std::int32_t kFallbackHighlightUp = 16;
inline constexpr double kFallbackHighlightWidth = 48;
inline constexpr double kFallbackHighlightHeight = 32;

// The mask over a clicked password field.
inline constexpr std::string_view kPasswordMaskKind = "redact";
inline constexpr std::string_view kPasswordMaskSource = "password_field";
inline constexpr std::string_view kPasswordMaskMethod = "mosaic";

// The picture of a step in an excluded application.
inline constexpr std::uint32_t kPlaceholderWidth = 960;
inline constexpr std::uint32_t kPlaceholderHeight = 540;

// How long the worker waits for the next event before it looks at the stop flag again.
inline constexpr std::chrono::milliseconds kReceiveWait{120};
// How long a control lookup may take, unless ZENTROVALE_CONTROL_LOOKUP_MS names another number of
// milliseconds: a loaded machine (a test run under the sanitizers) answers more slowly.
inline constexpr std::uint64_t kControlLookupMs = 300;
inline constexpr std::string_view kControlLookupVariable = "ZENTROVALE_CONTROL_LOOKUP_MS";

// A recording whose worker thread cannot be started.
inline constexpr std::string_view kWorkerStartFailed = "記録スレッド起動失敗";

}  // namespace zv::commands::recording_texts
