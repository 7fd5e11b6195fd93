#pragma once
// Early return on a failed Result inside the JSON readers, which chain many fallible steps.

#include <utility>

#include "util/result.hpp"

// Evaluates `expr` (a Result); on failure returns its error from the enclosing function.
#define ZV_READ_TRY(expr)                                                \
    do {                                                                 \
        if (auto zv_read_result_ = (expr); !zv_read_result_)             \
            return ::zv::unexpected(std::move(zv_read_result_).error()); \
    } while (0)

// Declares `var` holding the value of `expr` (a Result); on failure returns its error.
#define ZV_READ_TRY_ASSIGN(var, expr)                                              \
    auto var##_result_ = (expr);                                                   \
    if (!var##_result_) return ::zv::unexpected(std::move(var##_result_).error()); \
    auto var = std::move(var##_result_).value()
