/*
 * Gives an empty list, whatever screens are attached.
 */
#include "platform/linux/displays.hpp"

namespace zv::platform {

std::vector<Monitor> LinuxDisplays::monitors() const { return {}; }

}  // namespace zv::platform
