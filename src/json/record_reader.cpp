/*
 * Finds a name's position by exact comparison; the first match wins, none gives nullopt.
 */
#include "json/record_reader.hpp"

namespace zv::json {

std::optional<std::size_t> match_name(std::string_view name, const std::string_view* names, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (names[i] == name) return i;
    }
    return std::nullopt;
}

}  // namespace zv::json
