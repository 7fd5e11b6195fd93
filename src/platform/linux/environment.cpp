#include "platform/linux/environment.hpp"

#include <cstdlib>
#include <string>

namespace zv::platform {

namespace {

// The folders the program asks for by their Windows variable names. On Linux these are seldom set,
// so they are answered with the user's own data and home folders: a vault in the temporary folder
// would be lost at the next reboot and open to every user of the machine.
constexpr std::string_view kLocalAppData = "LOCALAPPDATA";
constexpr std::string_view kUserProfile = "USERPROFILE";
constexpr std::string_view kDataHome = "XDG_DATA_HOME";
constexpr std::string_view kHome = "HOME";
constexpr std::string_view kDefaultDataHomeBelowHome = ".local/share";

std::optional<std::string> read_variable(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr || !is_valid_unicode(value)) return std::nullopt;
    return std::string(value);
}

// A folder variable that counts only when it names an absolute path (empty or relative ones are
// ignored, as the desktop conventions ask).
std::optional<std::string> absolute_folder(std::string_view name) {
    auto value = read_variable(name);
    if (!value || !std::filesystem::path(*value).is_absolute()) return std::nullopt;
    return value;
}

std::optional<std::string> data_home() {
    if (auto data = absolute_folder(kDataHome)) return data;
    const auto home = absolute_folder(kHome);
    if (!home) return std::nullopt;
    return (std::filesystem::path(*home) / kDefaultDataHomeBelowHome).string();
}

}  // namespace

std::optional<std::filesystem::path> LinuxEnvironment::executable_path() const {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || path.empty()) return std::nullopt;
    return path;
}

std::optional<std::string> LinuxEnvironment::variable(std::string_view name) const {
    auto value = read_variable(name);
    if (value && !value->empty()) return value;
    std::optional<std::string> folder;
    if (name == kLocalAppData) folder = data_home();
    if (name == kUserProfile) folder = absolute_folder(kHome);
    return folder ? folder : value;
}

std::filesystem::path LinuxEnvironment::temp_dir() const {
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : dir;
}

}  // namespace zv::platform
