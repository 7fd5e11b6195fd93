/*
 * Wraps file-system calls for the vault so that failures come back as NotFound, or as Io with the
 * path concerned. Writes are atomic with owner-only access, and new folders get mode 0700. None of
 * these functions takes the shared lock itself: a caller that reads, changes and writes back a
 * shared file calls lock_shared_files first and keeps the returned lock until the write is done.
 * vault_file_version lets a caller notice a replaced file by reading only its two ends.
 */
#include "storage/vault_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "storage/vault_layout.hpp"
#include "util/atomic_file.hpp"
#include "util/file_descriptor.hpp"
#include "util/positioned_io.hpp"
#include "util/read_file.hpp"

namespace zv::storage {

namespace {

constexpr mode_t kPrivateFolderMode = 0700;

// Widened to 64 bits before multiplying, so a narrower time_t cannot overflow: 2 s and 5 ns give
// 2000000005.
std::int64_t nanoseconds(const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

// Reads exactly `out.size()` bytes at `offset`; a shorter file leaves the rest zero.
bool read_at(int fd, std::span<std::uint8_t> out, off_t offset) {
    return util::read_all_at(fd, out, static_cast<std::uint64_t>(offset)).has_value();
}

// Compares whole components below the root: "revisions/g/r.json.enc" matches,
// "guides/revisions.json.enc" does not, and a "revisions" folder above the root does not count.
bool lies_in_revisions(const std::filesystem::path& root, const std::filesystem::path& target) {
    const auto relative = target.lexically_normal().lexically_relative(root.lexically_normal());
    return std::any_of(relative.begin(), relative.end(),
                       [](const std::filesystem::path& part) { return part == layout::kRevisionsDir; });
}

}  // namespace

Result<std::vector<std::uint8_t>, VaultError> read_vault_file(const std::filesystem::path& path) {
    auto bytes = util::read_file(path);
    if (bytes) return std::move(*bytes);
    if (bytes.error() == std::errc::no_such_file_or_directory)
        return unexpected(VaultError::of(VaultErrorKind::NotFound));
    return unexpected(VaultError::io(bytes.error(), path));
}

Result<void, VaultError> write_vault_file(const std::filesystem::path& root, const std::filesystem::path& target,
                                          std::span<const std::uint8_t> bytes) {
    const auto temp_dir = lies_in_revisions(root, target) ? root : target.parent_path();
    auto written = util::write_file_atomically(target, bytes, util::FileAccess::OwnerOnly, temp_dir);
    if (!written) return unexpected(VaultError::io(written.error(), target));
    return {};
}

Result<void, VaultError> remove_vault_file(const std::filesystem::path& path) {
    std::error_code ec;
    // For a missing file this returns false and leaves `ec` clear, so only real failures reach the
    // check.
    std::filesystem::remove(path, ec);
    if (ec) return unexpected(VaultError::io(ec, path));
    return {};
}

Result<void, VaultError> create_vault_folder(const std::filesystem::path& dir) {
    // Ends the recursion for a relative path: "a/b" asks for "a", whose parent is empty.
    if (dir.empty()) return {};
    struct stat info {};
    if (::stat(dir.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return {};
        return unexpected(VaultError::io(std::make_error_code(std::errc::not_a_directory), dir));
    }
    if (auto parent = create_vault_folder(dir.parent_path()); !parent) return parent;
    // EEXIST is accepted because another process may create the folder between the stat above and
    // this call.
    if (::mkdir(dir.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
        return unexpected(VaultError::io(util::last_system_error(), dir));
    }
    return {};
}

void make_vault_folder_private(const std::filesystem::path& dir) {
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return;
    // The mask drops the file-type bits but keeps setuid, setgid and sticky, so a folder with mode
    // 02700 is also reset.
    if ((info.st_mode & 07777) != kPrivateFolderMode) ::chmod(dir.c_str(), kPrivateFolderMode);
}

Result<util::FileLock, VaultError> lock_shared_files(const std::filesystem::path& root) {
    const auto path = root / layout::kLockFile;
    auto lock = util::FileLock::acquire(path);
    if (!lock) return unexpected(VaultError::io(lock.error(), path));
    return std::move(*lock);
}

Result<VaultFileVersion, VaultError> vault_file_version(const std::filesystem::path& path) {
    // O_NONBLOCK keeps the open from waiting for a writer if the name leads to a FIFO. Attributes
    // and bytes are then read through this one descriptor, so they belong to the same file even if
    // the name is replaced meanwhile.
    const util::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0 && errno == ENOENT) return unexpected(VaultError::of(VaultErrorKind::NotFound));
    if (fd.get() < 0) return unexpected(VaultError::io(util::last_system_error(), path));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return unexpected(VaultError::io(util::last_system_error(), path));
    VaultFileVersion version{
        info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim), {}};
    const std::span ends(version.envelope_ends);
    // With a 16-byte tag, a 100-byte file is read from offset 84; a file shorter than the tag is
    // read from 0 instead of a negative offset.
    const off_t tail_at = std::max<off_t>(info.st_size - static_cast<off_t>(util::kGcmTagBytes), 0);
    if (!read_at(fd.get(), ends.first(util::kGcmNonceBytes), 0) ||
        !read_at(fd.get(), ends.subspan(util::kGcmNonceBytes), tail_at)) {
        return unexpected(VaultError::io(util::last_system_error(), path));
    }
    return version;
}

bool entry_exists(const std::filesystem::path& path) {
    std::error_code ec;
    // status follows symbolic links, so a link whose target is missing counts as absent.
    return std::filesystem::exists(std::filesystem::status(path, ec));
}

Result<std::vector<std::filesystem::path>, VaultError> list_folder_files(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) return unexpected(VaultError::io(ec, dir));
    std::vector<std::filesystem::path> files;
    // A failed step ends the iteration with `ec` set.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // Kept apart from `ec`, so that one unreadable entry does not look like a failed listing
        // after the loop.
        std::error_code kind_ec;
        if (it->is_regular_file(kind_ec) && !kind_ec) files.push_back(it->path());
    }
    if (ec) return unexpected(VaultError::io(ec, dir));
    // Directory order is unspecified, hence the sort; by bytes, "10" comes before "9" and "B"
    // before "a".
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().native() < b.filename().native(); });
    return files;
}

}  // namespace zv::storage
