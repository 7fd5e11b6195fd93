#pragma once
// The application's identity and its window, fixed when the program is built.

#include <string_view>

namespace zv::app::identity {

inline constexpr std::string_view kProductName = "Zentrovale";
inline constexpr std::string_view kVersion = "0.1.0";
inline constexpr std::string_view kIdentifier = "local.zentrovale.app";

// The page area of the window "main", in logical pixels.
inline constexpr unsigned kWindowWidth = 1180;
inline constexpr unsigned kWindowHeight = 740;
inline constexpr unsigned kWindowMinWidth = 720;
inline constexpr unsigned kWindowMinHeight = 520;

}  // namespace zv::app::identity
