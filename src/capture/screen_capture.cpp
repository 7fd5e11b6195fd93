/*
 * Turns a capture scope into pixels and then into a PNG. One of three area_of overloads, picked by
 * the kind of scope, works out a rectangle and a display id; grab_scope copies that rectangle from
 * the screen, checks that enough bytes came back and reorders them to RGBA. encode_grab compresses
 * the grab later and adds the desktop origin, and capture_scope runs both in turn. The first step
 * that fails ends the chain, and its message is handed up unchanged.
 */
#include "capture/screen_capture.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "capture/capture_texts.hpp"
#include "capture/display_list.hpp"
#include "capture/pixel_rounding.hpp"
#include "capture/screen_capture_texts.hpp"
#include "image/image_texts.hpp"

namespace zv::capture {
namespace {

// The common result of the area_of overloads. The corner is signed because a display left of or
// above the primary one has negative desktop coordinates.
struct CaptureArea {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string display_id;
};

using AreaResult = Result<CaptureArea, std::string>;

// Clamps while the value is still signed and 64 bits wide: a side of -5 becomes the minimum,
// whereas casting it first would wrap to 4294967291.
std::uint32_t at_least_min_side(std::int64_t side) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(side, image::kMinCaptureSide, std::numeric_limits<std::uint32_t>::max()));
}

// "hwnd-" then an optional "+" and one or more decimal digits fitting 64 bits.
std::optional<std::uint64_t> parse_window_id(std::string_view text) {
    if (!text.starts_with(texts::kWindowIdPrefix)) return std::nullopt;
    text.remove_prefix(texts::kWindowIdPrefix.size());
    // std::from_chars takes no leading plus, so one is dropped here; a second one fails the digit
    // test below.
    if (text.starts_with('+')) text.remove_prefix(1);
    // all_of is true for an empty range, so a bare prefix has to be refused separately.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // Digits alone can still be too large: 18446744073709551616 is one past the 64-bit maximum and
    // is reported as out of range.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return id;
}

AreaResult area_of(const platform::ScreenSource& screen, const model::CaptureScope::FullScreen& scope) {
    const std::vector<model::DisplayInfo> displays = list_displays(screen);
    if (displays.empty()) return unexpected(std::string(texts::kNoDisplay));
    const auto match = std::find_if(displays.begin(), displays.end(),
                                    [&](const model::DisplayInfo& d) { return d.id == scope.display_id; });
    // front() is valid because the empty list has already returned.
    const model::DisplayInfo& d = match != displays.end() ? *match : displays.front();
    return CaptureArea{d.x, d.y, d.width, d.height, d.id};
}

AreaResult area_of(const platform::ScreenSource& screen, const model::CaptureScope::Window& scope) {
    const std::optional<std::uint64_t> window_id = parse_window_id(scope.window_handle);
    if (!window_id) return unexpected(std::string(texts::kInvalidWindowId));
    const std::optional<platform::ScreenArea> rect = screen.window_area(*window_id);
    if (!rect) return unexpected(std::string(texts::kNoWindowRect));
    // The edges are widened before subtracting, since right - left can exceed 32 signed bits: from
    // -2000000000 to 2000000000 is 4000000000.
    return CaptureArea{rect->left, rect->top, at_least_min_side(std::int64_t{rect->right} - rect->left),
                       at_least_min_side(std::int64_t{rect->bottom} - rect->top), std::string(image::kFirstDisplayId)};
}

AreaResult area_of(const platform::ScreenSource&, const model::CaptureScope::Region& scope) {
    // Sizes are rounded before the minimum is applied, and the screen is not asked whether the
    // region lies on it.
    return CaptureArea{round_to_int32(scope.rect.x), round_to_int32(scope.rect.y),
                       at_least_min_side(round_to_int32(scope.rect.w)), at_least_min_side(round_to_int32(scope.rect.h)),
                       scope.display_id};
}

std::string_view copy_error_text(platform::ScreenCopyError error) {
    switch (error) {
        case platform::ScreenCopyError::NoScreen: return texts::kNoScreenContext;
        case platform::ScreenCopyError::NoCopyContext: return texts::kNoCopyContext;
        case platform::ScreenCopyError::NoPixelBuffer: return texts::kNoBitmap;
        case platform::ScreenCopyError::CopyFailed: break;
    }
    return texts::kCopyFailed;
}

// B, G, R, x to R, G, B, A in place; whatever the screen left in the fourth byte, the result is opaque.
void bgrx_to_opaque_rgba(std::vector<std::uint8_t>& pixels) {
    // The bound i + 3 leaves a trailing partial pixel untouched instead of reading past the end.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        std::swap(pixels[i], pixels[i + 2]);
        pixels[i + 3] = 0xFF;
    }
}

}  // namespace

Result<ScreenGrab, std::string> grab_scope(const platform::ScreenSource& screen, const model::CaptureScope& scope) {
    // The alternative held by the scope selects the overload at compile time, so a new kind of
    // scope does not build until it has its own area_of.
    AreaResult area = std::visit([&](const auto& kind) { return area_of(screen, kind); }, scope.kind);
    if (!area) return unexpected(std::move(area).error());
    auto copied = screen.copy_area(area->x, area->y, area->width, area->height);
    if (!copied) return unexpected(std::string(copy_error_text(copied.error())));
    std::vector<std::uint8_t>& pixels = copied->bgrx;
    // Compares pixels rather than bytes, as width * height fits 64 bits but four times that may
    // not. A 100 x 50 area needs 5000 pixels, or 20000 bytes.
    if (pixels.size() / 4 < static_cast<std::uint64_t>(area->width) * area->height) {
        return unexpected(std::string(texts::kPixelConversionFailed));
    }
    bgrx_to_opaque_rgba(pixels);
    // pixels refers into copied, so its buffer is gone after this move.
    return ScreenGrab{image::RgbaImage{area->width, area->height, std::move(pixels)}, std::move(area->display_id),
                      area->x, area->y};
}

Result<image::CapturedImage, std::string> encode_grab(ScreenGrab grab) {
    // Only the display id is moved out; the origin stays readable for the lines below, which add
    // it because the encoder is not given it.
    auto captured = image::encode_capture_png(grab.image, std::move(grab.display_id));
    if (!captured) return captured;
    captured->origin_x = grab.origin_x;
    captured->origin_y = grab.origin_y;
    return captured;
}

Result<image::CapturedImage, std::string> capture_scope(const platform::ScreenSource& screen,
                                                        const model::CaptureScope& scope) {
    auto grab = grab_scope(screen, scope);
    if (!grab) return unexpected(std::move(grab).error());
    return encode_grab(std::move(*grab));
}

}  // namespace zv::capture
