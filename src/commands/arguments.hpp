#pragma once
// Reading a command's arguments by key from the call's JSON object. Each argument kind below names
// its key; read_argument() returns its value or the argument error text that answers the call.
// The arguments of one call may nest at most as deep as JSON text may.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/read_error.hpp"
#include "json/value.hpp"
#include "platform/shell.hpp"
#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::commands {

class CommandArguments {
public:
    CommandArguments(std::string_view command, const platform::InvokeBody& body);

    // The value at `key`; a missing key, a bytes payload or too deep a nesting is the error text.
    Result<const json::Value*, std::string> required(std::string_view key) const;
    // As required(), but a missing key or JSON null gives null.
    Result<const json::Value*, std::string> optional(std::string_view key) const;

    // "invalid args `{key}` for command `{name}`: {reason}".
    std::string invalid(std::string_view key, std::string_view reason) const;

private:
    std::string_view command_;
    const json::Value* object_ = nullptr;  // null for a bytes payload
    bool too_deep_ = false;
};

// Whether `root` holds arrays or objects more than `limit` levels deep (itself counting as the first).
bool nests_deeper_than(const json::Value& root, unsigned limit);

// ---- argument kinds ---------------------------------------------------------------------------

template <typename T>
using ValueReader = Result<T, json::ReadError> (*)(const json::Value&);

// A required argument read by `read` from the JSON value at `key`.
template <typename T>
struct Required {
    using type = T;
    std::string_view key;
    ValueReader<T> read;
};

// An optional argument: a missing key or null is none, anything else goes to `read`.
template <typename T>
struct Optional {
    using type = std::optional<T>;
    std::string_view key;
    ValueReader<T> read;
};

// An optional argument whose absence (a missing key or null) means `fallback`.
template <typename T>
struct Defaulted {
    using type = T;
    std::string_view key;
    ValueReader<T> read;
    T fallback;
};

template <typename T>
Result<T, std::string> read_argument(const CommandArguments& args, const Required<T>& kind) {
    auto value = args.required(kind.key);
    if (!value) return unexpected(std::move(value).error());
    auto read = kind.read(**value);
    if (!read) return unexpected(args.invalid(kind.key, read.error().message));
    return std::move(read).value();
}

template <typename T>
Result<std::optional<T>, std::string> read_argument(const CommandArguments& args, const Optional<T>& kind) {
    auto value = args.optional(kind.key);
    if (!value) return unexpected(std::move(value).error());
    if (*value == nullptr) return std::optional<T>();
    auto read = kind.read(**value);
    if (!read) return unexpected(args.invalid(kind.key, read.error().message));
    return std::optional<T>(std::move(read).value());
}

template <typename T>
Result<T, std::string> read_argument(const CommandArguments& args, const Defaulted<T>& kind) {
    auto read = read_argument(args, Optional<T>{kind.key, kind.read});
    if (!read) return unexpected(std::move(read).error());
    return read->value_or(kind.fallback);
}

// The plain value readers: a string, a boolean, an array of strings, any number as a double and
// an unsigned 32-bit integer.
Result<std::string, json::ReadError> read_text_value(const json::Value& v);
Result<bool, json::ReadError> read_flag_value(const json::Value& v);
Result<std::vector<std::string>, json::ReadError> read_text_list_value(const json::Value& v);
Result<double, json::ReadError> read_number_value(const json::Value& v);
Result<std::uint32_t, json::ReadError> read_unsigned_value(const json::Value& v);
// A string that is a secret (a password, a recovery key): held in a wiping buffer.
Result<util::WipingBuffer, json::ReadError> read_secret_value(const json::Value& v);

inline Required<std::string> text(std::string_view key) { return {key, read_text_value}; }
inline Required<bool> flag(std::string_view key) { return {key, read_flag_value}; }
inline Required<std::vector<std::string>> text_list(std::string_view key) { return {key, read_text_list_value}; }
inline Optional<std::string> optional_text(std::string_view key) { return {key, read_text_value}; }
inline Required<util::WipingBuffer> secret(std::string_view key) { return {key, read_secret_value}; }
inline Optional<util::WipingBuffer> optional_secret(std::string_view key) { return {key, read_secret_value}; }
inline Defaulted<double> optional_number(std::string_view key, double fallback) {
    return {key, read_number_value, fallback};
}
inline Defaulted<std::uint32_t> optional_unsigned(std::string_view key, std::uint32_t fallback) {
    return {key, read_unsigned_value, fallback};
}
// A record or enumeration read by the document model's reader of its type.
template <typename T>
Required<T> record(std::string_view key, ValueReader<T> read) {
    return {key, read};
}

}  // namespace zv::commands
