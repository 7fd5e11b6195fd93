#include "capture/foreground_window.hpp"

#include <filesystem>

#include "capture/capture_texts.hpp"
#include "util/unicode_text.hpp"

namespace zv::capture {

namespace {

constexpr std::size_t kTitleUnits = 255;
constexpr char16_t kReplacementCharacter = 0xFFFD;

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

std::optional<ForegroundWindowInfo> window_info(const platform::DesktopWindows& windows,
                                                const std::optional<platform::DesktopWindow>& window) {
    if (!window || !window->rect) return std::nullopt;
    return ForegroundWindowInfo{window_id_text(window->id), window_title_text(window->title),
                                get_process_image_name(windows, window->process_id), window_rect(*window->rect)};
}

}  // namespace

std::optional<ForegroundWindowInfo> get_foreground_window_info(const platform::DesktopWindows& windows) {
    return window_info(windows, windows.foreground_window());
}

std::optional<ForegroundWindowInfo> get_clicked_window_info(const platform::DesktopWindows& windows, std::int32_t x,
                                                            std::int32_t y) {
    auto clicked = windows.application_window_at(x, y);
    return window_info(windows, clicked ? clicked : windows.foreground_window());
}

std::string get_process_image_name(const platform::DesktopWindows& windows, std::uint32_t process_id) {
    const auto path = windows.process_image_path(process_id);
    if (!path) return std::string(texts::kUnknownProcess);
    auto name = std::filesystem::path(util::utf8_lossy(*path)).filename().string();
    if (name.empty()) return std::string(texts::kUnknownProcess);
    return name;
}

std::string window_id_text(std::uint64_t window_id) {
    return std::string(texts::kWindowIdPrefix) + std::to_string(window_id);
}

std::string window_title_text(std::string_view title) {
    std::u16string units = util::utf8_to_utf16(title);
    if (units.size() > kTitleUnits) {
        units.resize(kTitleUnits);
        if (is_high_surrogate(units.back())) units.back() = kReplacementCharacter;
    }
    // Every surrogate is paired now, so the conversion cannot fail.
    return util::utf16_to_utf8(units).value_or(std::string());
}

model::Rect window_rect(const platform::WindowRect& rect) {
    return model::Rect{static_cast<double>(rect.x), static_cast<double>(rect.y), static_cast<double>(rect.width),
                       static_cast<double>(rect.height)};
}

}  // namespace zv::capture
