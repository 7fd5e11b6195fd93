#include "platform/linux/environment.hpp"

#include <cstdlib>
#include <string>

namespace zv::platform {

std::optional<std::filesystem::path> LinuxEnvironment::executable_path() const {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || path.empty()) return std::nullopt;
    return path;
}

std::optional<std::string> LinuxEnvironment::variable(std::string_view name) const {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr || !is_valid_unicode(value)) return std::nullopt;
    return std::string(value);
}

std::filesystem::path LinuxEnvironment::temp_dir() const {
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : dir;
}

}  // namespace zv::platform
