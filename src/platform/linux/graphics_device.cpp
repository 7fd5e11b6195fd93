/*
 * Looks only at the names of the folder's entries and stops at the first match; no device is
 * opened.
 */
#include "platform/linux/graphics_device.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>

namespace zv::platform {
namespace {

bool is_render_node(std::string_view name) {
    constexpr std::string_view kPrefix = "renderD";
    // all_of is true for an empty range, so a bare "renderD" needs this size check; "renderD128"
    // passes, "card0" fails here.
    if (!name.starts_with(kPrefix) || name.size() == kPrefix.size()) return false;
    return std::ranges::all_of(name.substr(kPrefix.size()), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool has_gpu_render_node(const std::filesystem::path& dri_folder) {
    std::error_code error;  // a missing folder: no device at all
    for (const auto& entry : std::filesystem::directory_iterator(dri_folder, error)) {
        if (is_render_node(entry.path().filename().string())) return true;
    }
    return false;
}

}  // namespace zv::platform
