#pragma once
// A recorded guide for the benchmarks that export or import one: one capture per step, every
// capture a different screenshot-like picture, the pictures also lying on disk as a user's PNG
// files, so that a peer tool reads the very pictures the application stores.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <variant>
#include <vector>

#include "realistic_screenshot.hpp"
#include "support/sample_guide.hpp"
#include "util/read_file.hpp"

namespace zv::bench {

inline model::GuideDocument recorded_guide(std::size_t steps) {
    auto guide = fixtures::make_large_guide(steps);
    for (auto& item : guide.items) std::get<model::StepItem>(item.value).captures.resize(1);
    return guide;
}

// The bytes of each file, in order; a file that cannot be read ends the benchmark.
inline std::vector<std::vector<std::uint8_t>> file_bytes(const std::vector<std::filesystem::path>& files) {
    std::vector<std::vector<std::uint8_t>> contents;
    for (const auto& file : files) {
        auto bytes = util::read_file(file);
        if (!bytes) std::abort();
        contents.push_back(std::move(*bytes));
    }
    return contents;
}

}  // namespace zv::bench
