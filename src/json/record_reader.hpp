#pragma once
// The record-reading framework: every record reader of the document model is written once, as
// a field table (json/record_fields.hpp; json/record_writer.hpp writes records from the same
// table), and runs on the three sources (TextIn over JSON text, ValueIn over a parsed
// command argument, SubtreeIn over a buffered subtree).
//
// Use:
//   template <> struct json::RecordFields<model::Rect> {
//       static constexpr std::string_view expecting = "struct Rect";
//       static constexpr auto fields = std::make_tuple(
//           json::field("x", &model::Rect::x), json::field("y", &model::Rect::y), ...);
//   };
//   json::read_from_text<model::Rect>(text);      // whole document, with line and column
//   json::read_from_value<model::Rect>(argument);  // parsed command argument
//   json::read_from_subtree<model::Rect>(std::move(subtree));
//
// Fields are read by the type of their member (read_value overloads: strings, booleans, the
// number types, vectors, std::optional, language maps, json::Value, records with a RecordFields,
// and any read_value overload found next to a model type, such as an enumeration). A field may
// name its own reader instead: field(key, member, reader) with reader(In&, Member&).
// Presence: std::optional members are optional (absent or null reads as none), others required;
// defaulted() makes a key that may be absent (value-initialised) and optional_tail() an optional
// key that the array form may also leave off its end.
//
// The framework supplies the shared rules: object and array forms, exact key matching, skipped
// unknown keys, "duplicate field" before the second value is read, absent keys settled in
// declared order, the array-length texts of each source, the "invalid type"/"invalid value"
// texts and the cap on reservations from stated counts. Tagged unions are found with
// read_tagged_content(), which buffers the item and hands its body over as a subtree; simple
// enumerations in their string-or-single-key-map form use read_unit_variant().

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/read_error.hpp"
#include "json/read_texts.hpp"
#include "json/read_try.hpp"
#include "json/record_fields.hpp"
#include "json/source.hpp"
#include "json/subtree.hpp"
#include "json/text_in.hpp"
#include "json/tree_in.hpp"
#include "json/value.hpp"

namespace zv::json {

// Reserves room for a stated count, never for more than kMaxReserveBytes of elements.
template <typename Container>
void reserve_capped(Container& c, std::size_t stated) {
    c.reserve(std::min(stated, kMaxReserveBytes / sizeof(typename Container::value_type)));
}

// ---- values ---------------------------------------------------------------------------------

template <typename In>
Result<void, ReadError> read_value(In& in, std::string& out) {
    ZV_READ_TRY_ASSIGN(kind, in.peek());
    if (kind != Kind::String) return unexpected(in.invalid_type(text::kExpectString));
    return in.string(out);
}

template <typename In>
Result<void, ReadError> read_value(In& in, bool& out) {
    ZV_READ_TRY_ASSIGN(kind, in.peek());
    if (kind != Kind::Bool) return unexpected(in.invalid_type(text::kExpectBoolean));
    ZV_READ_TRY_ASSIGN(b, in.boolean());
    out = b;
    return {};
}

template <typename In>
Result<void, ReadError> read_value(In& in, double& out) {
    ZV_READ_TRY_ASSIGN(kind, in.peek());
    if (kind != Kind::Number) return unexpected(in.invalid_type(text::kExpectF64));
    ZV_READ_TRY_ASSIGN(n, in.number());
    out = n.as_f64();
    return {};
}

// An integer literal within the range of Int; a float, even a whole one, is of the wrong type.
template <typename Int, typename In>
Result<void, ReadError> read_integer(In& in, Int& out, std::string_view expecting) {
    ZV_READ_TRY_ASSIGN(kind, in.peek());
    if (kind != Kind::Number) return unexpected(in.invalid_type(expecting));
    ZV_READ_TRY_ASSIGN(n, in.number());
    using Limits = std::numeric_limits<Int>;
    switch (n.kind) {
        case Number::Kind::Float: return unexpected(in.error(invalid_type(found_number(n), expecting)));
        case Number::Kind::Unsigned:
            if (n.u > static_cast<std::uint64_t>(Limits::max())) break;
            out = static_cast<Int>(n.u);
            return {};
        case Number::Kind::Signed:
            if (n.i < static_cast<std::int64_t>(Limits::min())) break;
            out = static_cast<Int>(n.i);
            return {};
    }
    return unexpected(in.error(invalid_value(found_number(n), expecting)));
}

template <typename In>
Result<void, ReadError> read_value(In& in, std::uint32_t& out) {
    return read_integer(in, out, text::kExpectU32);
}
template <typename In>
Result<void, ReadError> read_value(In& in, std::int32_t& out) {
    return read_integer(in, out, text::kExpectI32);
}
template <typename In>
Result<void, ReadError> read_value(In& in, std::uint64_t& out) {
    return read_integer(in, out, text::kExpectUsize);
}

// Any JSON value, kept as it is.
template <typename In>
Result<void, ReadError> read_value(In& in, Value& out) {
    ZV_READ_TRY_ASSIGN(v, in.value());
    out = std::move(v);
    return {};
}

// ---- lists, maps, optional values -------------------------------------------------------------

template <typename In, typename T, typename Reader>
Result<void, ReadError> read_list(In& in, std::vector<T>& out, Reader&& read_element) {
    ZV_READ_TRY_ASSIGN(kind, in.peek());
    if (kind != Kind::Array) return unexpected(in.invalid_type(text::kExpectSequence));
    ZV_READ_TRY(in.begin_array());
    out.clear();
    reserve_capped(out, in.stated_count());
    while (true) {
        ZV_READ_TRY_ASSIGN(more, in.next_element());
        if (!more) return {};
        ZV_READ_TRY(read_element(in, out.emplace_back()));
    }
}

// A map from language tag to T: any key, the later of a repeated key kept.
template <typename In, typename T, typename Compare, typename Reader>
Result<void, ReadError> read_map(In& in, std::map<std::string, T, Compare>& out, Reader&& read_entry) {
    ZV_READ_TRY_ASSIGN(kind, in.peek());
    if (kind != Kind::Object) return unexpected(in.invalid_type(text::kExpectMap));
    ZV_READ_TRY(in.begin_object());
    out.clear();
    std::string_view key;
    while (true) {
        ZV_READ_TRY_ASSIGN(more, in.next_key(key));
        if (!more) return {};
        std::string tag(key);  // the view may not outlive the next read
        T entry{};
        ZV_READ_TRY(read_entry(in, entry));
        out.insert_or_assign(std::move(tag), std::move(entry));
    }
}

// Null reads as none; any other value goes to the inner reader, whose error stands.
template <typename In, typename T, typename Reader>
Result<void, ReadError> read_optional(In& in, std::optional<T>& out, Reader&& read_inner) {
    ZV_READ_TRY_ASSIGN(kind, in.peek());
    if (kind == Kind::Null) {
        out.reset();
        return in.null();
    }
    return read_inner(in, out.emplace());
}

template <typename In, typename T>
Result<void, ReadError> read_value(In& in, std::vector<T>& out) {
    return read_list(in, out, ReadByType{});
}

template <typename In, typename T, typename Compare>
Result<void, ReadError> read_value(In& in, std::map<std::string, T, Compare>& out) {
    return read_map(in, out, ReadByType{});
}

template <typename In, typename T>
Result<void, ReadError> read_value(In& in, std::optional<T>& out) {
    return read_optional(in, out, ReadByType{});
}

// ---- records ----------------------------------------------------------------------------------

namespace detail {

template <typename Table>
inline constexpr auto kKeys =
    std::apply([](const auto&... f) { return std::array<std::string_view, sizeof...(f)>{f.key...}; }, Table::fields);

template <typename Table>
inline constexpr auto kPresence =
    std::apply([](const auto&... f) { return std::array<Presence, sizeof...(f)>{f.presence...}; }, Table::fields);

template <typename Table>
std::size_t find_key(std::string_view key) {
    const auto& keys = kKeys<Table>;
    return static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

// Calls `f` with the field at `index` of the tuple.
template <typename Fields, typename F, std::size_t... I>
Result<void, ReadError> visit_field(const Fields& fields, std::size_t index, F&& f, std::index_sequence<I...>) {
    Result<void, ReadError> result;
    (void)((index == I ? (result = f(std::get<I>(fields)), true) : false) || ...);
    return result;
}

template <typename Table, typename F>
Result<void, ReadError> with_field(std::size_t index, F&& f) {
    return visit_field(Table::fields, index, std::forward<F>(f), std::make_index_sequence<kFieldCount<Table>>{});
}

template <typename Table, typename In, typename T>
Result<void, ReadError> read_field(In& in, T& out, std::size_t index) {
    return with_field<Table>(index, [&](const auto& f) { return f.reader(in, out.*(f.member)); });
}

template <typename Table, typename T>
void settle_default(T& out, std::size_t index) {
    (void)with_field<Table>(index, [&](const auto& f) -> Result<void, ReadError> {
        out.*(f.member) = {};
        return {};
    });
}

template <typename Table, typename In, typename T>
Result<void, ReadError> read_object_form(In& in, T& out) {
    constexpr std::size_t N = kFieldCount<Table>;
    static_assert(N <= 64, "the seen-key set is one 64-bit word");
    ZV_READ_TRY(in.begin_object());
    std::uint64_t seen = 0;
    std::string_view key;
    while (true) {
        ZV_READ_TRY_ASSIGN(more, in.next_key(key));
        if (!more) break;
        const std::size_t index = find_key<Table>(key);
        if (index == N) {
            ZV_READ_TRY(in.skip());
            continue;
        }
        const std::uint64_t bit = std::uint64_t{1} << index;
        if (seen & bit) return unexpected(in.error(duplicate_field(kKeys<Table>[index])));
        seen |= bit;
        ZV_READ_TRY(read_field<Table>(in, out, index));
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (seen & (std::uint64_t{1} << i)) continue;
        if (kPresence<Table>[i] == Presence::Required) return unexpected(in.error(missing_field(kKeys<Table>[i])));
        settle_default<Table>(out, i);
    }
    return {};
}

template <typename Table, typename In, typename T>
Result<void, ReadError> read_array_form(In& in, T& out) {
    constexpr std::size_t N = kFieldCount<Table>;
    ZV_READ_TRY(in.begin_array());
    for (std::size_t i = 0; i < N; ++i) {
        ZV_READ_TRY_ASSIGN(more, in.next_element());
        if (more) {
            ZV_READ_TRY(read_field<Table>(in, out, i));
            continue;
        }
        // The array ended: keys with a default take it, the first other key fails.
        for (std::size_t j = i; j < N; ++j) {
            const Presence p = kPresence<Table>[j];
            if (p != Presence::Defaulted && p != Presence::OptionalTail) {
                return unexpected(in.error(invalid_length(j, with_elements(Table::expecting, N))));
            }
            settle_default<Table>(out, j);
        }
        return {};
    }
    ZV_READ_TRY_ASSIGN(more, in.next_element());
    if (more) return unexpected(in.too_long(N));
    return {};
}

}  // namespace detail

// Reads a record by its field table, in either form.
template <typename In, Record T>
Result<void, ReadError> read_value(In& in, T& out) {
    using Table = RecordFields<T>;
    ZV_READ_TRY_ASSIGN(kind, in.peek());
    if (kind == Kind::Object) return detail::read_object_form<Table>(in, out);
    if (kind == Kind::Array) return detail::read_array_form<Table>(in, out);
    return unexpected(in.invalid_type(Table::expecting));
}

// ---- tagged unions and enumerations -----------------------------------------------------------

// A tagged union: its tag key, its expecting text and its variant names in declared order.
struct TagFormat {
    std::string_view key;        // "type"
    std::string_view expecting;  // "internally tagged enum GuideItem"
    const std::string_view* names;
    std::size_t count;
    bool accepts_index;  // an unsigned integer names a variant by position (buffered subtrees only)
};

struct TaggedContent {
    std::size_t variant = 0;
    Subtree body;  // the object without its tag pair, or the array after its first element
};

std::optional<std::size_t> match_name(std::string_view name, const std::string_view* names, std::size_t count);

namespace detail {

template <typename In>
Result<std::size_t, ReadError> read_variant_tag(In& in, const TagFormat& format) {
    ZV_READ_TRY_ASSIGN(kind, in.peek());
    if (kind == Kind::String) {
        ZV_READ_TRY_ASSIGN(name, in.string_view());
        if (auto index = match_name(name, format.names, format.count)) return *index;
        return unexpected(in.error(unknown_variant(name, format.names, format.count)));
    }
    if (kind == Kind::Number && In::kSource == Source::Subtree && format.accepts_index) {
        ZV_READ_TRY_ASSIGN(n, in.number());
        if (n.kind != Number::Kind::Unsigned) {
            return unexpected(in.error(invalid_type(found_number(n), text::kExpectVariantIdentifier)));
        }
        if (n.u < format.count) return static_cast<std::size_t>(n.u);
        return unexpected(
            in.error(invalid_value(found_number(n), "variant index 0 <= i < " + std::to_string(format.count))));
    }
    return unexpected(in.invalid_type(text::kExpectVariantIdentifier));
}

}  // namespace detail

// Finds the tag of a union given as an object (tag at any position) or as an array (tag first)
// and buffers the rest as the body. An unknown tag fails as soon as it is read.
template <typename In>
Result<TaggedContent, ReadError> read_tagged_content(In& in, const TagFormat& format) {
    ZV_READ_TRY_ASSIGN(kind, in.peek());
    if (kind == Kind::Array) {
        ZV_READ_TRY(in.begin_array());
        SubtreeArray rest;
        reserve_capped(rest, in.stated_count());
        ZV_READ_TRY_ASSIGN(has_tag, in.next_element());
        if (!has_tag) return unexpected(in.error(missing_field(format.key)));
        ZV_READ_TRY_ASSIGN(variant, detail::read_variant_tag(in, format));
        while (true) {
            ZV_READ_TRY_ASSIGN(more, in.next_element());
            if (!more) return TaggedContent{variant, Subtree(std::move(rest))};
            ZV_READ_TRY_ASSIGN(element, in.buffer());
            rest.push_back(std::move(element));
        }
    }
    if (kind != Kind::Object) return unexpected(in.invalid_type(format.expecting));
    ZV_READ_TRY(in.begin_object());
    SubtreeObject pairs;
    reserve_capped(pairs, in.stated_count());
    std::optional<std::size_t> variant;
    std::string_view key;
    while (true) {
        ZV_READ_TRY_ASSIGN(more, in.next_key(key));
        if (!more) break;
        if (key == format.key) {
            if (variant) return unexpected(in.error(duplicate_field(format.key)));
            ZV_READ_TRY_ASSIGN(tag, detail::read_variant_tag(in, format));
            variant = tag;
            continue;
        }
        std::string member_key(key);
        ZV_READ_TRY_ASSIGN(member, in.buffer());
        pairs.emplace_back(std::move(member_key), std::move(member));
    }
    if (!variant) return unexpected(in.error(missing_field(format.key)));
    return TaggedContent{*variant, Subtree(std::move(pairs))};
}

// An enumeration without data, from a parsed value or a buffered subtree: a string naming the
// variant, or an object with that name as its only key and null (or, when `empty_object_is_unit`,
// an empty object) as its value. The name is matched before the value is looked at.
template <typename In>
Result<std::size_t, ReadError> read_unit_variant(In& in, const std::string_view* names, std::size_t count,
                                                 bool empty_object_is_unit) {
    static_assert(In::kSource != Source::Text, "JSON text states no member count");
    ZV_READ_TRY_ASSIGN(kind, in.peek());
    if (kind != Kind::String && kind != Kind::Object) return unexpected(in.invalid_type(text::kExpectStringOrMap));
    std::string_view name;
    if (kind == Kind::String) {
        ZV_READ_TRY_ASSIGN(view, in.string_view());
        name = view;
    } else {
        ZV_READ_TRY(in.begin_object());
        if (in.stated_count() != 1) {
            return unexpected(in.error(invalid_value(text::kFoundMap, text::kExpectSingleKeyMap)));
        }
        ZV_READ_TRY(in.next_key(name));
    }
    const auto index = match_name(name, names, count);
    if (!index) return unexpected(in.error(unknown_variant(name, names, count)));
    if (kind == Kind::Object) {
        ZV_READ_TRY_ASSIGN(unit, in.peek());
        if (unit == Kind::Object && empty_object_is_unit) {
            ZV_READ_TRY(in.begin_object());
            if (in.stated_count() != 0) return unexpected(in.error(invalid_type(text::kFoundMap, text::kExpectUnit)));
            ZV_READ_TRY(in.next_key(name));  // leaves the empty object
        } else if (unit != Kind::Null) {
            return unexpected(in.invalid_type(text::kExpectUnit));
        }
        ZV_READ_TRY(in.next_key(name));  // leaves the single-key object
    }
    return *index;
}

// ---- entry points -----------------------------------------------------------------------------

// The whole-text rule: one value with only white space around it.
template <typename T, typename Reader = ReadByType>
Result<T, ReadError> read_from_text(std::string_view text, Reader&& reader = {}) {
    TextIn in(text);
    T out{};
    ZV_READ_TRY(reader(in, out));
    ZV_READ_TRY(in.finish());
    return out;
}

template <typename T, typename Reader = ReadByType>
Result<T, ReadError> read_from_value(const Value& value, Reader&& reader = {}) {
    ValueIn in(value);
    T out{};
    ZV_READ_TRY(reader(in, out));
    return out;
}

template <typename T, typename Reader = ReadByType>
Result<T, ReadError> read_from_subtree(Subtree subtree, Reader&& reader = {}) {
    SubtreeIn in(subtree);
    T out{};
    ZV_READ_TRY(reader(in, out));
    return out;
}

}  // namespace zv::json
