/*
 * Walks a guide's captures in document order, counts the annotations that are not recorded masks,
 * and turns the first count above the limit into the refusal message.
 */
#include "model/annotation_limit.hpp"

#include <algorithm>
#include <unordered_set>

#include "model/capture_walk.hpp"
#include "model/privacy_masks.hpp"

namespace zv::model {
namespace {

// Every annotation but the redactions that one of the capture's own findings names as its mask.
std::size_t drawn_annotations(const CaptureItem& capture) {
    // Leaving out masks can only lower the count, so a total within the limit passes without
    // building the set; the number returned here may include masks.
    if (capture.annotations.size() <= kMostAnnotationsPerCapture) return capture.annotations.size();
    std::unordered_set<std::string_view> masks;
    for (const PrivacyFinding& finding : capture.privacy_findings) {
        if (finding.annotation_id) masks.insert(*finding.annotation_id);
    }
    // A redaction that no finding names counts as drawn: 230 annotations with 40 named masks give
    // 190 and pass.
    return static_cast<std::size_t>(std::ranges::count_if(capture.annotations, [&](const AnnotationItem& item) {
        return item.kind != kMaskKind || !masks.contains(item.id);
    }));
}

}  // namespace

Result<void, std::string> check_annotation_limit(const GuideDocument& guide) {
    std::size_t over = 0;
    for_each_capture(guide.items, [&](const CaptureItem& capture) {
        // The walk has no early exit, so later captures are skipped here; 0 can stand for "none
        // found" because a stored count is at least 201.
        if (over != 0) return;
        if (const std::size_t drawn = drawn_annotations(capture); drawn > kMostAnnotationsPerCapture) over = drawn;
    });
    if (over == 0) return {};
    return unexpected(std::string(kTooManyAnnotationsPrefix) + std::to_string(over) +
                      std::string(kTooManyAnnotationsMiddle) + std::to_string(kMostAnnotationsPerCapture) +
                      std::string(kTooManyAnnotationsEnd));
}

}  // namespace zv::model
