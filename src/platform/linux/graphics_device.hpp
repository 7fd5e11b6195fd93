#pragma once
// Whether the machine offers the window a graphics device. Without one (a virtual display, a remote
// session, a machine without a GPU driver) the web view's compositing runs on a software GL, which
// costs its page process well over a hundred megabytes and much of its time per frame.

#include <filesystem>

namespace zv::platform {

// True when `dri_folder` holds a DRM render node ("renderD" and its number), the device through
// which a process renders on the GPU.
bool has_gpu_render_node(const std::filesystem::path& dri_folder = "/dev/dri");

}  // namespace zv::platform
