#pragma once
// What every reading source (JSON text, parsed value, buffered subtree) tells its readers.

#include <cstddef>
#include <cstdint>

namespace zv::json {

enum class Source : std::uint8_t { Text, Value, Subtree };

// The kind of the value at a reader's cursor; the three number kinds come from number().
enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

// Objects and arrays nest at most this many levels deep, the outermost counting as the first.
inline constexpr unsigned kMaxDepth = 127;

// No list, map or buffer reserves more than this many bytes on the strength of a stated count.
inline constexpr std::size_t kMaxReserveBytes = 1024 * 1024;

}  // namespace zv::json
