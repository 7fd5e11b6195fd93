#pragma once
// Fixed texts of the capture and privacy commands.

#include <string_view>

namespace zv::commands::capture_texts {

// Ids of screenshots taken outside a recording: a prefix and a random UUID.
inline constexpr std::string_view kSingleCapturePrefix = "single-";
inline constexpr std::string_view kScrollCapturePrefix = "scroll-";

inline constexpr std::string_view kAppliedKey = "applied";
inline constexpr std::string_view kStepNotFound = "ステップが見つかりません";

// The label of a capture's step in the privacy review: this and the step's number.
inline constexpr std::string_view kStepLabelPrefix = "ステップ ";
// Pushed to the page as a privacy scan goes on.
inline constexpr std::string_view kScanProgressEvent = "privacy://scan-progress";
// A recognition failure whose text holds this is reported once per scan.
inline constexpr std::string_view kLanguagePackMarker = "言語パック";

}  // namespace zv::commands::capture_texts
