#pragma once
// Reader tests compare one word per case: "ok", or the error's message without its position.

#include <string>

#include "json/read_error.hpp"
#include "util/result.hpp"

namespace zv::model {

inline constexpr const char* kOk = "ok";

template <typename T>
std::string outcome(const Result<T, json::ReadError>& r) {
    return r ? kOk : r.error().message;
}

}  // namespace zv::model
