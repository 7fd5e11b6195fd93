#pragma once
// Fixed texts the library writes into its index.

#include <string_view>

namespace zv::storage::texts {

// The listed title of a guide whose title holds no text at all.
inline constexpr std::string_view kUntitledGuide = "無題の手順書";

}  // namespace zv::storage::texts
