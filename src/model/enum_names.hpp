#pragma once
// Written names of the data-free enumerations, kept as arrays in declared order so that writers and
// readers share one spelling and readers can also map a position to its variant.

#include <array>
#include <cstddef>
#include <string_view>

namespace zv::model {

template <typename E, std::size_t N>
constexpr std::string_view enum_name(const std::array<std::string_view, N>& names, E value) {
    const auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : names[0];  // a value outside the enumeration writes its first name
}

}  // namespace zv::model
