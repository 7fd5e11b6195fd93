/*
 * Tries the units from largest to smallest and takes the first that divides the size evenly.
 */
#include "util/size_text.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace zv::util {
namespace {

constexpr std::array<std::pair<std::uint64_t, std::string_view>, 3> kUnits = {{
    {std::uint64_t{1} << 30, " GiB"},
    {std::uint64_t{1} << 20, " MiB"},
    {std::uint64_t{1} << 10, " KiB"},
}};
constexpr std::string_view kBytes = " バイト";

}  // namespace

std::string size_text(std::uint64_t bytes) {
    for (const auto& [unit, name] : kUnits) {
        // Zero divides evenly by every unit and would otherwise read "0 GiB".
        if (bytes != 0 && bytes % unit == 0) return std::to_string(bytes / unit) + std::string(name);
    }
    return std::to_string(bytes) + std::string(kBytes);
}

}  // namespace zv::util
