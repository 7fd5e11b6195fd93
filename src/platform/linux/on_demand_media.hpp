#pragma once
// Video decoding from the media module, opened when the first video is scanned rather than at start.

#include "platform/linux/program_module.hpp"
#include "platform/media_source.hpp"

namespace zv::platform {

class OnDemandMedia final : public MediaFramework {
public:
    // A module that cannot be opened fails the start with the loader's description.
    Result<std::unique_ptr<MediaSession>, MediaError> start() const override;

private:
    ModuleBackend<MediaFramework> media_;
};

}  // namespace zv::platform
