/*
 * Runs has_gpu_render_node() on a scratch folder rebuilt for each case, so the answer depends on
 * the entry names and not on the devices of the machine running the test.
 */
#include "platform/linux/graphics_device.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace zv::platform {
namespace {

struct DeviceCase {
    std::vector<std::string> entries;  // what the folder holds; none: the folder is missing
    bool render_node;
};

TEST(GraphicsDevice, OnlyADrmRenderNodeCountsAsAGpu) {
    const DeviceCase cases[] = {
        {{}, false},
        {{"card0", "controlD64", "by-path"}, false},  // a display controller without rendering
        {{"renderD"}, false},
        {{"renderDx"}, false},
        {{"card0", "renderD128"}, true},
    };
    const auto root = std::filesystem::temp_directory_path() / ("zv-dri-" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        // Clears what the previous case left, so names do not add up; with no entries the folder
        // then stays missing, which must count as no GPU.
        std::filesystem::remove_all(root);
        if (!c.entries.empty()) std::filesystem::create_directories(root);
        for (const auto& name : c.entries) std::ofstream(root / name).put('\0');
        EXPECT_EQ(has_gpu_render_node(root), c.render_node) << ::testing::PrintToString(c.entries);
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace zv::platform
