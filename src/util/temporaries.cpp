#include "util/temporaries.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/file_descriptor.hpp"
#include "util/hex.hpp"
#include "util/positioned_io.hpp"
#include "util/secure_random.hpp"
#include "util/text_bytes.hpp"

namespace zv::util {
namespace {

constexpr std::size_t kRandomBytes = 6;
constexpr std::size_t kDigits = 2 * kRandomBytes;
constexpr std::string_view kSuffix = ".tmp";
// The mark of a folder of this program's temporaries: a file of its own, hidden among the folder's
// files, that tells whoever finds the folder what it is.
constexpr std::string_view kMarkName = ".zentrovale-temporaries";
constexpr std::string_view kMarkText =
    "Files of an unfinished Zentrovale task. Zentrovale removes this folder once the task's process has ended.\n";

bool is_lower_hex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The name that the temporary name `name` stands in for; none when `name` has another form.
std::optional<std::string_view> stood_for(std::string_view name) {
    // ".", at least one character of the name, ".", the digits, ".tmp"
    if (name.size() < 3 + kDigits + kSuffix.size() || !name.starts_with('.') || !name.ends_with(kSuffix)) {
        return std::nullopt;
    }
    const auto stem = name.substr(1, name.size() - 1 - kSuffix.size() - kDigits - 1);
    if (name[1 + stem.size()] != '.' || !is_lower_hex(name.substr(2 + stem.size(), kDigits))) return std::nullopt;
    return stem;
}

struct DirectoryCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Whether `name` in the folder `parent` is still the file or folder open as `fd`.
bool still_named(int parent, const std::string& name, int fd) {
    struct stat named {};
    struct stat opened {};
    return ::fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

bool carries_mark(int folder) {
    FileDescriptor mark(::openat(folder, kMarkName.data(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (mark.get() < 0) return false;
    std::array<std::uint8_t, kMarkText.size() + 1> text{};  // one more, to see a longer file
    const auto read = read_all_at(mark.get(), text, 0);
    return read && bytes_text(std::span(text).first(*read)) == kMarkText;
}

// The names in the folder open as `fd`, when every one is a file; none otherwise.
std::optional<std::vector<std::string>> file_names_in(int fd) {
    // A descriptor of its own, so that listing leaves `fd` as it is.
    const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return std::nullopt;
    const std::unique_ptr<DIR, DirectoryCloser> dir(::fdopendir(listed));
    if (!dir) {
        ::close(listed);
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
            return std::nullopt;
        }
        names.emplace_back(name);
    }
    return names;
}

// Removes the marked folder `name` of `parent`, open and held as `fd`. Folders of temporaries hold
// files only: one that holds more was changed by someone else, and stays as it is.
void remove_marked_folder(int parent, const std::string& name, int fd) {
    const auto files = file_names_in(fd);
    if (!files) return;
    for (const auto& file : *files) {
        if (file != kMarkName) ::unlinkat(fd, file.c_str(), 0);
    }
    // The mark last, so that a removal cut short leaves a folder still known as this program's.
    ::unlinkat(fd, kMarkName.data(), 0);
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Removes the temporary folder `name` of `parent` when it is this program's and abandoned.
void remove_if_abandoned(int parent, const std::string& name) {
    // Opened as a folder only: a file of that name is never touched, and nothing but a folder opens.
    FileDescriptor fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return;
    // A folder is marked only once its process holds it: with the mark there and the lock free, that
    // process has ended. Folders of others are never locked.
    if (!carries_mark(fd.get())) return;
    // Held by a running process, or no longer the entry looked at.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !still_named(parent, name, fd.get())) return;
    remove_marked_folder(parent, name, fd.get());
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

bool is_temporary_name(std::string_view name) { return stood_for(name).has_value(); }

bool hold_temporary(int fd) {
    int held = 0;
    do {
        held = ::flock(fd, LOCK_EX);
    } while (held != 0 && errno == EINTR);
    return held == 0;
}

Result<void, std::error_code> mark_temporary_folder(int fd) {
    FileDescriptor mark(::openat(fd, kMarkName.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (mark.get() < 0) return unexpected(last_system_error());
    if (auto written = write_all(mark.get(), text_bytes(kMarkText)); !written) return written;
    if (!mark.close()) return unexpected(last_system_error());
    return {};
}

void remove_abandoned_temporaries(const std::filesystem::path& folder) {
    const FileDescriptor parent(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.get() < 0) return;
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (std::filesystem::directory_iterator entries(folder, error); !error && entries != end;
         entries.increment(error)) {
        auto name = entries->path().filename().string();
        if (is_temporary_name(name)) names.push_back(std::move(name));
    }
    for (const auto& name : names) remove_if_abandoned(parent.get(), name);
}

}  // namespace zv::util
