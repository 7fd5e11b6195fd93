#include "util/temporaries.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "util/file_descriptor.hpp"
#include "util/hex.hpp"
#include "util/secure_random.hpp"

namespace zv::util {
namespace {

constexpr std::size_t kRandomBytes = 6;
constexpr std::string_view kSuffix = ".tmp";

bool is_lower_hex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes `path`, open as `fd`, once this process holds its lock: no other process does.
void remove_if_abandoned(const std::filesystem::path& path, int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return;
    std::error_code ignored;
    if (S_ISDIR(info.st_mode)) {
        std::filesystem::remove_all(path, ignored);
    } else if (S_ISREG(info.st_mode)) {
        std::filesystem::remove(path, ignored);
    }
}

}  // namespace

std::filesystem::path temporary_name(const std::filesystem::path& dir, std::string_view name) {
    std::array<std::uint8_t, kRandomBytes> bytes{};
    if (!fill_random(bytes)) bytes.fill(0);
    std::string temporary = ".";
    temporary.append(name).append(".");
    append_hex(temporary, bytes);
    temporary.append(kSuffix);
    return dir / temporary;
}

bool is_temporary_name(std::string_view name) {
    constexpr std::size_t kDigits = 2 * kRandomBytes;
    // ".", at least one character of the name, ".", the digits, ".tmp"
    if (name.size() < 3 + kDigits + kSuffix.size() || !name.starts_with('.') || !name.ends_with(kSuffix)) return false;
    const auto digits = name.substr(name.size() - kSuffix.size() - kDigits, kDigits);
    return name[name.size() - kSuffix.size() - kDigits - 1] == '.' && is_lower_hex(digits);
}

void hold_temporary(int fd) { (void)::flock(fd, LOCK_EX | LOCK_NB); }

void remove_abandoned_temporaries(const std::filesystem::path& folder,
                                  const std::function<bool(std::string_view name)>& is_ours) {
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (std::filesystem::directory_iterator entries(folder, error); !error && entries != end;
         entries.increment(error)) {
        const auto& path = entries->path();
        if (!is_ours(path.filename().string())) continue;
        // Never through a link: only what lies in the folder itself.
        FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() >= 0) remove_if_abandoned(path, fd.get());
    }
}

}  // namespace zv::util
