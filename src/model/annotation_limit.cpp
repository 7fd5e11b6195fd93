#include "model/annotation_limit.hpp"

#include "model/capture_walk.hpp"

namespace zv::model {

Result<void, std::string> check_annotation_limit(const GuideDocument& guide) {
    std::size_t over = 0;
    for_each_capture(guide.items, [&](const CaptureItem& capture) {
        if (over == 0 && capture.annotations.size() > kMostAnnotationsPerCapture) over = capture.annotations.size();
    });
    if (over == 0) return {};
    return unexpected(std::string(kTooManyAnnotationsPrefix) + std::to_string(over) +
                      std::string(kTooManyAnnotationsMiddle) + std::to_string(kMostAnnotationsPerCapture) +
                      std::string(kTooManyAnnotationsEnd));
}

}  // namespace zv::model
