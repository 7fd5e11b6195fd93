#pragma once
// The embedded table of the test page in tests/app/test_dist.

#include <filesystem>

#include "platform/front_end_assets.hpp"

namespace zv::test {

const platform::FrontEndAssets& test_front_end();

inline std::filesystem::path test_dist_folder() { return std::filesystem::path(ZV_SOURCE_DIR) / "tests/app/test_dist"; }

}  // namespace zv::test
