#pragma once
// A JSON value held in memory: a tree of objects, arrays, strings, numbers, booleans and null.
// Objects hold each key once, in ascending byte order, whatever order members arrive in.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace zv::json {

struct Value;
using Array = std::vector<Value>;
// std::less<> on std::string compares bytes as unsigned values: ascending byte order.
using Object = std::map<std::string, Value, std::less<>>;

struct Null {
    bool operator==(const Null&) const = default;
};

struct Value {
    // The three number kinds stay apart: a reader keeps what the text held.
    std::variant<Null, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> data;

    Value() = default;
    Value(Null) {}
    Value(bool b) : data(b) {}
    Value(double d) : data(d) {}
    Value(std::uint64_t u) : data(u) {}
    Value(std::uint32_t u) : data(std::uint64_t{u}) {}
    Value(std::int64_t i) : data(i) {}
    Value(std::int32_t i) : data(std::int64_t{i}) {}
    Value(std::string s) : data(std::move(s)) {}
    Value(const char* s) : data(std::string(s)) {}
    Value(Array a) : data(std::move(a)) {}
    Value(Object o) : data(std::move(o)) {}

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

    bool operator==(const Value&) const = default;
};

}  // namespace zv::json
