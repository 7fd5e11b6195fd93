#pragma once
// The one error of every JSON reader: a message and, for JSON text, where reading stopped.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zv::json {

struct TextPosition {
    std::size_t line = 1;    // counted from 1
    std::size_t column = 0;  // bytes into the line
    bool operator==(const TextPosition&) const = default;
};

struct ReadError {
    std::string message;
    std::optional<TextPosition> position;  // JSON text only

    // "<message>" or "<message> at line <line> column <column>".
    std::string to_string() const;
    bool operator==(const ReadError&) const = default;
};

// The three kinds a JSON number is read as; a fraction or an exponent makes a float.
struct Number {
    enum class Kind : std::uint8_t { Unsigned, Signed, Float };
    Kind kind = Kind::Unsigned;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double d = 0;

    static Number of_unsigned(std::uint64_t v) { return {Kind::Unsigned, v, 0, 0}; }
    static Number of_signed(std::int64_t v) { return {Kind::Signed, 0, v, 0}; }
    static Number of_float(double v) { return {Kind::Float, 0, 0, v}; }
    double as_f64() const;
};

// Descriptions of the value met, as error messages quote them ("<found>").
std::string found_bool(bool b);
std::string found_number(const Number& n);
std::string found_string(std::string_view text);

// Message builders shared by every reader.
std::string invalid_type(std::string_view found, std::string_view expecting);
std::string invalid_value(std::string_view found, std::string_view expecting);
std::string invalid_length(std::size_t length, std::string_view expecting);
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
// "unknown variant `<name>`, expected one of `a`, `b`".
template <std::size_t N>
std::string unknown_variant(std::string_view name, const std::string_view (&names)[N]);
std::string unknown_variant(std::string_view name, const std::string_view* names, std::size_t count);
// "<expecting> with <n> element(s)": the array-form length text of a record.
std::string with_elements(std::string_view expecting, std::size_t count);
// "<n> element(s) in sequence".
std::string elements_in_sequence(std::size_t count);

template <std::size_t N>
std::string unknown_variant(std::string_view name, const std::string_view (&names)[N]) {
    return unknown_variant(name, names, N);
}

}  // namespace zv::json
