/*
 * Builds the wording of JSON read errors. The found_ functions describe the value met, and
 * invalid_type and invalid_value join that to what was expected: found_bool(true) with "a string"
 * gives "invalid type: boolean `true`, expected a string". ReadError::to_string then adds the
 * position, if there is one.
 */
#include "json/read_error.hpp"

#include <string>

#include "json/read_texts.hpp"
#include "json/writer.hpp"
#include "util/unicode_text.hpp"

namespace zv::json {

namespace {

// Values and names from the text are quoted only so far: a message echoing a whole value of many
// megabytes helps nobody.
constexpr std::size_t kMostQuotedBytes = 100;

std::string quoted_value(std::string_view text) { return util::shorten_text(text, kMostQuotedBytes); }

}  // namespace

std::string ReadError::to_string() const {
    if (!position) return message;
    return message + " at line " + std::to_string(position->line) + " column " + std::to_string(position->column);
}

// Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
double Number::as_f64() const {
    switch (kind) {
        case Kind::Unsigned: return static_cast<double>(u);
        case Kind::Signed: return static_cast<double>(i);
        case Kind::Float: return d;
    }
    // Reached just when kind holds none of the enumerators.
    return d;
}

std::string found_bool(bool b) { return b ? "boolean `true`" : "boolean `false`"; }

// Reads the one member that kind selects; the others are left at zero by the of_ functions.
std::string found_number(const Number& n) {
    switch (n.kind) {
        case Number::Kind::Unsigned: return "integer `" + std::to_string(n.u) + "`";
        case Number::Kind::Signed: return "integer `" + std::to_string(n.i) + "`";
        case Number::Kind::Float: break;
    }
    std::string out = "floating point `";
    append_f64(out, n.d);
    out.push_back('`');
    return out;
}

// Shortened before quoting, so the limit applies to the text and not to what quoting adds.
std::string found_string(std::string_view text) {
    std::string out = "string ";
    append_quoted(out, quoted_value(text));
    return out;
}

std::string invalid_type(std::string_view found, std::string_view expecting) {
    std::string out = "invalid type: ";
    out.append(found).append(", expected ").append(expecting);
    return out;
}

std::string invalid_value(std::string_view found, std::string_view expecting) {
    std::string out = "invalid value: ";
    out.append(found).append(", expected ").append(expecting);
    return out;
}

std::string invalid_length(std::size_t length, std::string_view expecting) {
    std::string out = "invalid length " + std::to_string(length) + ", expected ";
    out.append(expecting);
    return out;
}

// The key is quoted in full, unlike the values that pass through quoted_value.
std::string missing_field(std::string_view key) {
    std::string out = "missing field `";
    out.append(key).push_back('`');
    return out;
}

std::string duplicate_field(std::string_view key) {
    std::string out = "duplicate field `";
    out.append(key).push_back('`');
    return out;
}

// Only the name met is shortened; the allowed names are listed whole, in the order given.
std::string unknown_variant(std::string_view name, const std::string_view* names, std::size_t count) {
    std::string out = "unknown variant `";
    out.append(quoted_value(name)).append("`, expected one of ");
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out.append(", ");
        out.push_back('`');
        out.append(names[i]).push_back('`');
    }
    return out;
}

// Made to be passed on as an expectation: invalid_length(1, with_elements("pair", 2)) gives
// "invalid length 1, expected pair with 2 elements".
std::string with_elements(std::string_view expecting, std::size_t count) {
    std::string out(expecting);
    out.append(" with ").append(std::to_string(count)).append(count == 1 ? " element" : " elements");
    return out;
}

// The singular is for exactly 1, so zero reads "0 elements in sequence".
std::string elements_in_sequence(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " element in sequence" : " elements in sequence");
}

}  // namespace zv::json
