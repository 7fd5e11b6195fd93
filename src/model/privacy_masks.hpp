#pragma once
// Masks over the personal-data findings of a capture: the annotation that records each, and what a
// capture showing the same picture file takes from the capture whose picture was masked.

#include <string>
#include <string_view>

#include "model/capture.hpp"

namespace zv::model {

// A finding's id: the prefix, the capture's id, this joiner and a number.
inline constexpr std::string_view kFindingIdPrefix = "pf-";
inline constexpr std::string_view kFindingIdJoiner = "-";

// The annotation that records a mask over a finding.
inline constexpr std::string_view kMaskIdPrefix = "ann-mask-";
inline constexpr std::string_view kMaskKind = "redact";
inline constexpr std::string_view kMaskSource = "pii_ocr";
inline constexpr std::string_view kMaskMethod = "mosaic";

// The id the next new finding of the capture takes: "pf-<capture id>-<n>", n counting up from the
// number of its findings + 1 to the first that none of them has.
std::string next_finding_id(const CaptureItem& capture);

// Records a mask over `finding`, one of the capture's findings: a mask annotation is appended for it
// and the finding is masked under that annotation.
void record_mask(CaptureItem& capture, PrivacyFinding& finding);

// `copy` names the picture file of `masked`, whose picture now holds masks: it takes the picture's
// hash, and each finding masked on `masked` counts as masked on `copy` too. A finding of `copy` of the
// same kind and rectangle is masked; where `copy` has none, one is added, masked. Whether `copy`
// changed.
bool follow_masked_picture(CaptureItem& copy, const CaptureItem& masked);

}  // namespace zv::model
