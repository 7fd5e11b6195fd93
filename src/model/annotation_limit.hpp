#pragma once
// The most annotations a person may draw on one capture, and the refusal of a guide that comes in
// with more. Each drawn annotation costs a drawing of up to the whole picture in every export that
// shows it, so the limit is what keeps a picture's drawing within a couple of seconds. The masks the
// program records over a capture's personal-data findings are not counted: however many there are,
// they are drawn together at the cost of one pass over the picture, and a guide never becomes
// unsaveable, nor its package unimportable, for what a scan found on it.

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
// annotations drawn by a person, that is every annotation but the redactions that one of the
// capture's own findings names as its mask; names the first such capture's count and the limit.
Result<void, std::string> check_annotation_limit(const GuideDocument& guide);

}  // namespace zv::model
