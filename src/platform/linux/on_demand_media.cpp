/*
 * Forwards each start to the framework that media_ obtains from the module, or returns the load
 * failure as a MediaError.
 */
#include "platform/linux/on_demand_media.hpp"

#include "platform/linux/module_entries.hpp"

namespace zv::platform {

Result<std::unique_ptr<MediaSession>, MediaError> OnDemandMedia::start() const {
    auto media = media_.get<module_entries::MakeMedia>(module_entries::kMediaModule, module_entries::kMediaEntry);
    if (!media) return unexpected(MediaError{std::move(media).error()});
    return (*media)->start();
}

}  // namespace zv::platform
