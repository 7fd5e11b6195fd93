#pragma once
// The text of an operating-system error as users see it inside import failures:
// "<message> (os error <number>)".

#include <string>
#include <system_error>

namespace zv::util {

inline std::string os_error_text(const std::error_code& error) {
    return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

inline std::string os_error_text(int errno_value) {
    return os_error_text(std::error_code(errno_value, std::generic_category()));
}

}  // namespace zv::util
