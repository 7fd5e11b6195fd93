/*
 * Converts between Value and Subtree by visiting the held alternative and recursing through arrays
 * and objects. to_subtree copies and leaves its input as it was, while to_value takes its input
 * apart by moving, so the subtree must not be read afterwards.
 */
#include "json/subtree.hpp"

#include <type_traits>

namespace zv::json {

Subtree to_subtree(const Value& value) {
    return std::visit(
        [](const auto& v) -> Subtree {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Array>) {
                SubtreeArray array;
                array.reserve(v.size());
                for (const auto& element : v) array.push_back(to_subtree(element));
                return Subtree(std::move(array));
            } else if constexpr (std::is_same_v<T, Object>) {
                SubtreeObject object;
                object.reserve(v.size());
                for (const auto& [key, member] : v) object.emplace_back(key, to_subtree(member));
                return Subtree(std::move(object));
            } else {
                return Subtree(v);
            }
        },
        value.data);
}

Value to_value(Subtree&& subtree) {
    return std::visit(
        [](auto&& v) -> Value {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, SubtreeArray>) {
                Array array;
                array.reserve(v.size());
                for (auto& element : v) array.push_back(to_value(std::move(element)));
                return Value(std::move(array));
            } else if constexpr (std::is_same_v<T, SubtreeObject>) {
                Object object;
                // A SubtreeObject is a list of pairs and can hold a key twice. The later pair
                // replaces the earlier, so a:1 followed by a:2 gives a single a with 2.
                for (auto& [key, member] : v) object.insert_or_assign(std::move(key), to_value(std::move(member)));
                return Value(std::move(object));
            } else if constexpr (std::is_same_v<T, Null>) {
                // Null has its own branch and becomes a default-constructed Value.
                return Value();
            } else {
                return Value(std::move(v));
            }
        },
        std::move(subtree.data));
}

}  // namespace zv::json
