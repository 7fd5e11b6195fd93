/*
 * Answers window lookups and screen copies from what the test has set, recording each request
 * first so that failed ones are kept too. Copied pixels are computed from their desktop
 * coordinates, not read from a stored picture.
 */
#include "support/fake_screen.hpp"

#include <algorithm>

namespace zv::test {

std::optional<platform::ScreenArea> FakeScreen::window_area(std::uint64_t window_id) const {
    window_lookups.push_back(window_id);
    const auto found = windows.find(window_id);
    if (found == windows.end()) return std::nullopt;
    return found->second;
}

Result<platform::ScreenPixels, platform::ScreenCopyError> FakeScreen::copy_area(std::int32_t x, std::int32_t y,
                                                                                std::uint32_t width,
                                                                                std::uint32_t height) const {
    copies.push_back(Copy{x, y, width, height});
    if (copy_error) return unexpected(*copy_error);
    platform::ScreenPixels pixels{width, height, {}};
    pixels.bgrx.reserve(static_cast<std::size_t>(width) * height * 4);
    const auto black = [&](std::int64_t px, std::int64_t py) {
        return std::ranges::any_of(black_areas, [&](const platform::ScreenArea& a) {
            // Right and bottom edges are exclusive: left 10 and right 12 blacken columns 10 and
            // 11.
            return px >= a.left && px < a.right && py >= a.top && py < a.bottom;
        });
    };
    for (std::int64_t row = 0; row < height; ++row) {
        for (std::int64_t col = 0; col < width; ++col) {
            if (black(x + col, y + row)) {
                pixels.bgrx.insert(pixels.bgrx.end(), {0, 0, 0, 0});
                continue;
            }
            // The cast keeps the low eight bits, so column 256 gives 0 and column -1 gives 255.
            pixels.bgrx.insert(pixels.bgrx.end(),
                               {static_cast<std::uint8_t>(x + col), static_cast<std::uint8_t>(y + row), 0x80, 0x00});
        }
    }
    // The minimum stops the subtraction from wrapping below zero. A 2 by 1 copy short by 3 keeps 5
    // of its 8 bytes, while width and height stay as requested.
    pixels.bgrx.resize(pixels.bgrx.size() - std::min(copies_short_by, pixels.bgrx.size()));
    return pixels;
}

}  // namespace zv::test
