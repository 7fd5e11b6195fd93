#pragma once
// Field tables: one per record, naming each key in declared (= written) order with the member it
// holds. The record reader (json/record_reader.hpp) and the record writer
// (json/record_writer.hpp) both work from the same table, so a record's keys are listed once.
//
//   template <> struct json::RecordFields<model::Rect> {
//       static constexpr std::string_view expecting = "struct Rect";  // only records that are read
//       static constexpr auto fields = std::make_tuple(
//           json::field("x", &model::Rect::x), json::field("y", &model::Rect::y), ...);
//   };
//
// A record that is only written needs no `expecting` text. A table whose record must never be
// written (it holds a secret) says `static constexpr bool writable = false;`.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "json/read_error.hpp"
#include "util/result.hpp"

namespace zv::json {

// Specialised for every record type: the `fields` tuple in declared order, and for records that
// are read, `expecting` ("struct <Name>" or "struct variant <T>::<V>").
template <typename T>
struct RecordFields;

template <typename T>
concept Record = requires { RecordFields<T>::fields; };

enum class Presence : std::uint8_t { Required, Optional, Defaulted, OptionalTail };

// Reads by the member's type; the read_value overload set is found where the source and the
// member type are known (json/record_reader.hpp and the model's readers).
struct ReadByType {
    template <typename In, typename T>
    Result<void, ReadError> operator()(In& in, T& out) const {
        return read_value(in, out);
    }
};

template <typename Owner, typename Member, typename Reader>
struct Field {
    std::string_view key;
    Member Owner::*member;
    Presence presence;
    Reader reader;
};

template <typename T>
inline constexpr bool kIsOptional = false;
template <typename T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <typename Owner, typename Member, typename Reader = ReadByType>
constexpr auto field(std::string_view key, Member Owner::*member, Reader reader = {}) {
    return Field<Owner, Member, Reader>{key, member, kIsOptional<Member> ? Presence::Optional : Presence::Required,
                                        reader};
}

template <typename Owner, typename Member, typename Reader = ReadByType>
constexpr auto defaulted(std::string_view key, Member Owner::*member, Reader reader = {}) {
    return Field<Owner, Member, Reader>{key, member, Presence::Defaulted, reader};
}

template <typename Owner, typename Member, typename Reader = ReadByType>
constexpr auto optional_tail(std::string_view key, Member Owner::*member, Reader reader = {}) {
    static_assert(kIsOptional<Member>);
    return Field<Owner, Member, Reader>{key, member, Presence::OptionalTail, reader};
}

namespace detail {

template <typename Table>
inline constexpr std::size_t kFieldCount = std::tuple_size_v<std::remove_cv_t<decltype(Table::fields)>>;

}  // namespace detail

}  // namespace zv::json
