#pragma once
// Writes a record from its field table (json/record_fields.hpp): an object with every key of the
// table in declared order, each member written by its type. Everything is resolved at compile
// time, so the result is the same code as a writer spelled out key by key.
//
// Member types: strings, booleans, floats (f64), signed and unsigned integers (i64, u64),
// std::optional (null when absent, the key written all the same), vectors and arrays, maps keyed
// by text (language maps), json::Value, and otherwise the type's own
// `write_json(json::Writer&, const T&)` found by name lookup (enumerations, tagged unions,
// records with a writer of their own) or, for a record with a table and no such writer, the
// record itself.
//
//   void write_json(json::Writer& w, const Rect& r) { json::write_record(w, r); }
//   json::write_members(w, shape);  // the keys without braces, after a union's tag

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "json/record_fields.hpp"
#include "json/value.hpp"
#include "json/writer.hpp"

namespace zv::json {

template <typename T>
void write_by_type(Writer& w, const T& value);

namespace detail {

template <typename T>
inline constexpr bool kIsSequence = false;
template <typename T, typename Alloc>
inline constexpr bool kIsSequence<std::vector<T, Alloc>> = true;
template <typename T, std::size_t N>
inline constexpr bool kIsSequence<std::array<T, N>> = true;

template <typename T>
inline constexpr bool kIsTextMap = false;
template <typename T, typename Compare, typename Alloc>
inline constexpr bool kIsTextMap<std::map<std::string, T, Compare, Alloc>> = true;

template <typename T>
concept HasOwnWriter = requires(Writer& w, const T& value) { write_json(w, value); };

template <typename Table>
concept Writable = !requires { Table::writable; } || Table::writable;

}  // namespace detail

// The keys and values of a record, without the braces around them.
template <Record T>
void write_members(Writer& w, const T& record) {
    using Table = RecordFields<T>;
    static_assert(detail::Writable<Table>, "this record is never written");
    std::apply([&](const auto&... f) { ((w.key(f.key), write_by_type(w, record.*(f.member))), ...); }, Table::fields);
}

template <Record T>
void write_record(Writer& w, const T& record) {
    w.begin_object();
    write_members(w, record);
    w.end_object();
}

template <typename T>
void write_by_type(Writer& w, const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        w.string(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        w.boolean(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        w.f64(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        w.i64(value);
    } else if constexpr (std::is_integral_v<T>) {
        w.u64(value);
    } else if constexpr (std::is_same_v<T, Value>) {
        w.value(value);
    } else if constexpr (kIsOptional<T>) {
        if (value) {
            write_by_type(w, *value);
        } else {
            w.null();
        }
    } else if constexpr (detail::kIsSequence<T>) {
        w.begin_array();
        for (const auto& element : value) write_by_type(w, element);
        w.end_array();
    } else if constexpr (detail::kIsTextMap<T>) {
        w.begin_object();
        for (const auto& [name, element] : value) {
            w.key(name);
            write_by_type(w, element);
        }
        w.end_object();
    } else if constexpr (detail::HasOwnWriter<T>) {
        write_json(w, value);
    } else {
        static_assert(Record<T>, "no writer for this member type");
        write_record(w, value);
    }
}

}  // namespace zv::json
