/*
 * Gives the JSON readers one shared wording for syntax errors, found values and expected values.
 * The value readers in record_reader.hpp hand an expected text to the source's invalid_type, or
 * pair it with a found text when they build the error themselves. The views point at string
 * literals, so they stay valid for the whole run and need no allocation.
 */
#pragma once
// Fixed message texts of the JSON readers.

#include <string_view>

namespace zv::json::text {

// Syntax of JSON text.
inline constexpr std::string_view kEofValue = "EOF while parsing a value";
inline constexpr std::string_view kEofList = "EOF while parsing a list";
inline constexpr std::string_view kEofObject = "EOF while parsing an object";
inline constexpr std::string_view kEofString = "EOF while parsing a string";
inline constexpr std::string_view kExpectedValue = "expected value";
inline constexpr std::string_view kExpectedIdent = "expected ident";
inline constexpr std::string_view kExpectedColon = "expected `:`";
inline constexpr std::string_view kExpectedListComma = "expected `,` or `]`";
inline constexpr std::string_view kExpectedObjectComma = "expected `,` or `}`";
inline constexpr std::string_view kKeyMustBeString = "key must be a string";
inline constexpr std::string_view kTrailingComma = "trailing comma";
inline constexpr std::string_view kTrailingCharacters = "trailing characters";
inline constexpr std::string_view kInvalidEscape = "invalid escape";
inline constexpr std::string_view kInvalidNumber = "invalid number";
inline constexpr std::string_view kNumberOutOfRange = "number out of range";
// The doubled backslashes put the escapes into the message as written; single ones would form
// universal character names.
inline constexpr std::string_view kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view kInvalidUnicode = "invalid unicode code point";
inline constexpr std::string_view kLoneSurrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view kRecursionLimit = "recursion limit exceeded";

// Descriptions of values ("<found>").
inline constexpr std::string_view kFoundNull = "null";
inline constexpr std::string_view kFoundSequence = "sequence";
inline constexpr std::string_view kFoundMap = "map";

// What a value reader expected.
inline constexpr std::string_view kExpectString = "a string";
inline constexpr std::string_view kExpectBoolean = "a boolean";
// Reported for a value that is no number; read_value for double converts whatever number it gets
// through as_f64.
inline constexpr std::string_view kExpectF64 = "f64";
inline constexpr std::string_view kExpectU32 = "u32";
inline constexpr std::string_view kExpectI32 = "i32";
// Expected text for std::uint64_t members. A Signed number of -1 meets it as an invalid value,
// being below the minimum of 0.
inline constexpr std::string_view kExpectUsize = "usize";
inline constexpr std::string_view kExpectSequence = "a sequence";
inline constexpr std::string_view kExpectMap = "a map";
inline constexpr std::string_view kExpectUnit = "unit";
inline constexpr std::string_view kExpectStringOrMap = "string or map";
inline constexpr std::string_view kExpectVariantIdentifier = "variant identifier";
// read_unit_variant checks the stated count before it reads a key, so {} and an object of two keys
// both end here.
inline constexpr std::string_view kExpectSingleKeyMap = "map with a single key";
inline constexpr std::string_view kExpectFewerElements = "fewer elements in array";

}  // namespace zv::json::text
