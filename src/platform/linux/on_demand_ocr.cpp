/*
 * Forwards text recognition to the module's engine. The preparing thread and recognize() both
 * reach it through engine(), which reports a load failure as OcrStep::Module.
 */
#include "platform/linux/on_demand_ocr.hpp"

#include <system_error>

#include "platform/linux/module_entries.hpp"

namespace zv::platform {

OnDemandOcr::~OnDemandOcr() {
    if (preparer_.joinable()) preparer_.join();
}

Result<OcrEngine*, OcrError> OnDemandOcr::engine() {
    auto engine =
        engine_.get<module_entries::MakeOcr>(module_entries::kOcrModule, module_entries::kOcrEntry, environment_);
    if (!engine) return unexpected(OcrError{OcrStep::Module, std::move(engine).error()});
    return *engine;
}

void OnDemandOcr::prepare() {
    const std::lock_guard lock(mutex_);
    // A finished thread stays joinable until the destructor joins it, so later calls start
    // nothing, even after a failed load.
    if (preparer_.joinable()) return;
    try {
        preparer_ = std::thread([this] {
            // An error is dropped here; recognize() asks engine() again and returns its own.
            if (auto engine = this->engine()) (*engine)->prepare();
        });
    } catch (const std::system_error&) {
        // the first recognition opens the module instead
    }
}

Result<std::vector<OcrTextLine>, OcrError> OnDemandOcr::recognize(const OcrPicture& picture,
                                                                  const OcrOptions& options) {
    auto engine = this->engine();
    if (!engine) return unexpected(std::move(engine).error());
    return (*engine)->recognize(picture, options);
}

}  // namespace zv::platform
