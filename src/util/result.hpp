/*
 * Carries either a value or an error out of a function, with the error side entered through the
 * Unexpected wrapper so that the two cannot be confused, even when T and E are the same type. The
 * general template keeps both in a variant whose index says which one is present. The void form
 * keeps an error and a flag instead. Callers test the result before reading either side, as the
 * accessors assert it.
 */
#pragma once
// Result<T, E>: a value or an error, shaped like std::expected (which clang cannot use with this
// standard library). Every fallible operation in the project returns one.

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace zv {

template <typename E>
class Unexpected {
public:
    explicit Unexpected(E error) : error_(std::move(error)) {}
    E& error() & { return error_; }
    const E& error() const& { return error_; }
    E&& error() && { return std::move(error_); }

private:
    E error_;
};

// Decays the argument type, so an lvalue error is copied into the wrapper and a temporary is
// moved.
template <typename E>
Unexpected<std::decay_t<E>> unexpected(E&& error) {
    return Unexpected<std::decay_t<E>>(std::forward<E>(error));
}

template <typename T, typename E>
class [[nodiscard]] Result {
public:
    using value_type = T;
    using error_type = E;

    // The constraint keeps this greedy template from taking over copies and moves of Result
    // itself, or from storing an Unexpected<E> as a value.
    template <typename U = T,
              typename = std::enable_if_t<std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, Result> &&
                                          !std::is_same_v<std::decay_t<U>, Unexpected<E>>>>
    Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    // G may differ from E as long as E can be constructed from it.
    template <typename G>
    Result(Unexpected<G> error) : state_(std::in_place_index<1>, std::move(error).error()) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // With asserts compiled out, std::get still throws std::bad_variant_access when the other side
    // is held.
    T& value() & {
        assert(has_value());
        return std::get<0>(state_);
    }
    const T& value() const& {
        assert(has_value());
        return std::get<0>(state_);
    }
    T&& value() && {
        assert(has_value());
        return std::get<0>(std::move(state_));
    }
    E& error() & {
        assert(!has_value());
        return std::get<1>(state_);
    }
    const E& error() const& {
        assert(!has_value());
        return std::get<1>(state_);
    }
    E&& error() && {
        assert(!has_value());
        return std::get<1>(std::move(state_));
    }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    template <typename U>
    T value_or(U&& fallback) const& {
        return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

private:
    std::variant<T, E> state_;
};

// A variant cannot hold void, hence this form. Default construction means success, which is what
// `return {};` gives.
template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    using value_type = void;
    using error_type = E;

    Result() = default;
    template <typename G>
    Result(Unexpected<G> error) : error_(std::move(error).error()), failed_(true) {}

    bool has_value() const { return !failed_; }
    explicit operator bool() const { return has_value(); }
    void value() const { assert(has_value()); }
    E& error() & {
        assert(failed_);
        return error_;
    }
    const E& error() const& {
        assert(failed_);
        return error_;
    }
    E&& error() && {
        assert(failed_);
        return std::move(error_);
    }

private:
    // Exists on success too, so E must be default constructible.
    E error_{};
    bool failed_ = false;
};

}  // namespace zv
