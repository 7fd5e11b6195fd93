/*
 * Records masks as annotations on a capture and carries them over to another capture that shows
 * the same picture file. follow_masked_picture matches findings by kind and rectangle, adds the
 * ones that are missing under a fresh id, and hands each unmasked match to record_mask, which ties
 * finding and annotation together.
 */
#include "model/privacy_masks.hpp"

#include <algorithm>
#include <iterator>

namespace zv::model {
namespace {

AnnotationItem mask_annotation(const PrivacyFinding& finding) {
    const Rect& r = finding.rect;
    return AnnotationItem{.id = std::string(kMaskIdPrefix) + finding.id,
                          .kind = std::string(kMaskKind),
                          .source = std::string(kMaskSource),
                          .geometry = AnnotationGeometry{RectShape{r.x, r.y, r.w, r.h}},
                          .style = AnnotationStyle{.method = std::string(kMaskMethod)}};
}

std::string finding_id(const CaptureItem& capture, std::size_t n) {
    return std::string(kFindingIdPrefix) + capture.id + std::string(kFindingIdJoiner) + std::to_string(n);
}

}  // namespace

std::string next_finding_id(const CaptureItem& capture) {
    // If finding 1 was removed and 2 and 3 remain, the count starts at 3, which is taken, so the
    // result ends in 4.
    for (std::size_t n = capture.privacy_findings.size() + 1;; ++n) {
        std::string id = finding_id(capture, n);
        if (std::ranges::find(capture.privacy_findings, id, &PrivacyFinding::id) == capture.privacy_findings.end()) {
            return id;
        }
    }
}

// Appending to the annotations leaves the finding reference valid, since findings live in a
// separate vector.
void record_mask(CaptureItem& capture, PrivacyFinding& finding) {
    capture.annotations.push_back(mask_annotation(finding));
    finding.status = FindingStatus::Masked;
    finding.annotation_id = capture.annotations.back().id;
}

bool follow_masked_picture(CaptureItem& copy, const CaptureItem& masked) {
    bool changed = copy.sha256 != masked.sha256;
    copy.sha256 = masked.sha256;
    for (const PrivacyFinding& done : masked.privacy_findings) {
        if (done.status != FindingStatus::Masked) continue;
        auto same = std::ranges::find_if(
            copy.privacy_findings, [&](const PrivacyFinding& f) { return f.kind == done.kind && f.rect == done.rect; });
        // The new finding starts as Pending so that the check below lets it through to
        // record_mask. The push may move the vector's elements, so the iterator is taken again
        // afterwards.
        if (same == copy.privacy_findings.end()) {
            copy.privacy_findings.push_back({next_finding_id(copy), done.kind, done.rect, FindingStatus::Pending, {}});
            same = std::prev(copy.privacy_findings.end());
        }
        // An existing mask keeps its annotation, so repeating the call adds nothing and returns
        // false.
        if (same->status == FindingStatus::Masked) continue;
        record_mask(copy, *same);
        changed = true;
    }
    return changed;
}

}  // namespace zv::model
