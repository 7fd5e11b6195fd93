#pragma once
// Screenshot-like 1920 × 1080 pictures for the benchmarks that handle pictures: a desktop with a
// photographic wallpaper and a task bar, and windows drawn with Pango and Cairo in five layouts
// that take turns: a spreadsheet full of anti-aliased text, a browser with paragraphs and a photo,
// a word processor's page, a photo viewer and a modal dialog. They compress like real screenshots,
// unlike flat test patterns. Each variant scrolls, moves and words its windows differently.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "image/rgba_image.hpp"

namespace zv::bench {

inline constexpr std::uint32_t kScreenWidth = 1920;
inline constexpr std::uint32_t kScreenHeight = 1080;

image::RgbaImage realistic_screenshot(std::uint32_t variant);

// The picture as the recorder stores it (PNG).
std::vector<std::uint8_t> realistic_screenshot_png(std::uint32_t variant);

// Variants 0 to count - 1 as the recorder stores them, drawn on a few threads.
std::vector<std::vector<std::uint8_t>> realistic_screenshot_pngs(std::uint32_t count);

// Variants 0 to count - 1 as PNG files screen-NNN.png in `folder`, as a user's own pictures lie on
// disk for the tools that read files; returns their paths in order.
std::vector<std::filesystem::path> realistic_screenshot_files(const std::filesystem::path& folder, std::uint32_t count);

}  // namespace zv::bench
