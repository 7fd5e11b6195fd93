#pragma once
// The most annotations one capture may carry, and the refusal of a guide that comes in with more.
// Each annotation costs a drawing of up to the whole picture in every export that shows it, so the
// limit is what keeps a picture's drawing within a couple of seconds.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/guide.hpp"
#include "util/result.hpp"

namespace zv::model {

inline constexpr std::size_t kMostAnnotationsPerCapture = 200;

// "画像 1 枚の注釈が多すぎます（201 件、上限 200 件）"
inline constexpr std::string_view kTooManyAnnotationsPrefix = "画像 1 枚の注釈が多すぎます（";
inline constexpr std::string_view kTooManyAnnotationsMiddle = " 件、上限 ";
inline constexpr std::string_view kTooManyAnnotationsEnd = " 件）";

// Refuses a guide one of whose captures (at any depth) carries more than kMostAnnotationsPerCapture
// annotations, naming the first such capture's count and the limit.
Result<void, std::string> check_annotation_limit(const GuideDocument& guide);

}  // namespace zv::model
