/*
 * Gives the drawing code one spelling for each name it looks for in a capture's annotations,
 * cut-outs and frame, and one value for each fixed colour. The names are matched as exact text, as
 * render.cpp does with kRedact, so a changed spelling no longer matches captures that hold the old
 * one.
 */
#pragma once
// The fixed names and colours of step-picture rendering.

#include <string_view>

#include "exporter/picture/raster.hpp"

namespace zv::exporter::render {

// Annotation kinds.
inline constexpr std::string_view kRedact = "redact";
inline constexpr std::string_view kSpotlight = "spotlight";
inline constexpr std::string_view kBox = "box";
inline constexpr std::string_view kArrow = "arrow";
inline constexpr std::string_view kBadge = "badge";
inline constexpr std::string_view kCallout = "callout";
inline constexpr std::string_view kEllipse = "ellipse";
inline constexpr std::string_view kMagnifier = "magnifier";

// Cut-out directions and edges, frame presets.
inline constexpr std::string_view kVertical = "vertical";
inline constexpr std::string_view kWaveEdge = "wave";
inline constexpr std::string_view kJaggedEdge = "jagged";
inline constexpr std::string_view kNoFrame = "none";
inline constexpr std::string_view kBrandCard = "brand_card";

// These two are text, unlike the Rgba values below, and must be parsed before they can be drawn
// with.
inline constexpr std::string_view kDefaultColor = "#EF4444";
inline constexpr std::string_view kSpotlightColor = "#FACC15";

inline constexpr Rgba kCalloutFill{255, 251, 235, 245};
inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kCutoutGap{0xF8, 0xFA, 0xFC, 255};
inline constexpr Rgba kCutoutEdge{0x64, 0x74, 0x8B, 255};
inline constexpr Rgba kFrameBackground{0xF1, 0xF5, 0xF9, 255};
// Alpha 60 of 255 is about 24% opaque.
inline constexpr Rgba kFrameShadow{15, 23, 42, 60};
inline constexpr Rgba kFrameBorder{0xCB, 0xD5, 0xE1, 255};

}  // namespace zv::exporter::render
