#pragma once
// A buffered subtree: one JSON value held in memory while a tagged item's tag is looked for.
// Unlike json::Value, an object keeps every member in source order, repeated keys included.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "json/value.hpp"

namespace zv::json {

struct Subtree;
using SubtreeArray = std::vector<Subtree>;
using SubtreeMember = std::pair<std::string, Subtree>;
using SubtreeObject = std::vector<SubtreeMember>;

struct Subtree {
    std::variant<Null, bool, std::uint64_t, std::int64_t, double, std::string, SubtreeArray, SubtreeObject> data;

    Subtree() = default;
    template <typename T>
        requires(!std::is_same_v<std::decay_t<T>, Subtree>)
    explicit Subtree(T&& v) : data(std::forward<T>(v)) {}

    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(data);
    }
    template <typename T>
    const T& as() const {
        return std::get<T>(data);
    }
    template <typename T>
    T& as() {
        return std::get<T>(data);
    }

    bool operator==(const Subtree&) const = default;
};

// Conversions between the two in-memory forms. A value becomes a subtree with its keys in
// ascending byte order; a subtree becomes a value keeping the last of repeated keys.
Subtree to_subtree(const Value& value);
Value to_value(Subtree&& subtree);

}  // namespace zv::json
