#pragma once
// Text recognition from the recognition module, opened when text is first recognised (or a
// recording prepares for it) rather than at start.

#include <mutex>
#include <thread>

#include "platform/environment.hpp"
#include "platform/linux/program_module.hpp"
#include "platform/ocr_engine.hpp"

namespace zv::platform {

class OnDemandOcr final : public OcrEngine {
public:
    // The environment is read when the module's engine is made, so it must outlive the first call.
    explicit OnDemandOcr(const Environment& environment) : environment_(environment) {}
    // Waits for a load that prepare() started.
    ~OnDemandOcr() override;
    OnDemandOcr(const OnDemandOcr&) = delete;
    OnDemandOcr& operator=(const OnDemandOcr&) = delete;

    // Opens the module and has its engine prepare, on a thread of its own.
    void prepare() override;
    // A module that cannot be opened fails with OcrStep::Module and the loader's description.
    Result<std::vector<OcrTextLine>, OcrError> recognize(const OcrPicture& picture,
                                                         const OcrOptions& options = {}) override;

private:
    Result<OcrEngine*, OcrError> engine();

    const Environment& environment_;
    ModuleBackend<OcrEngine> engine_;
    std::mutex mutex_;
    std::thread preparer_;
};

}  // namespace zv::platform
