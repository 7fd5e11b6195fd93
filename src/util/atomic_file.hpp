#pragma once
// Replacing a file so that readers see either the old or the new contents, never a mix: the bytes
// go to a fresh temporary file, which is flushed to disk and then renamed over the target.
// Temporary names start with "." and end with ".tmp", so they never look like data files
// (e.g. they never end in ".enc").

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

#include "util/result.hpp"

namespace zv::util {

enum class FileAccess {
    Shared,     // the usual permissions, as narrowed by the process umask
    OwnerOnly,  // readable and writable by the owner only (keys, private data)
};

// Writes `bytes` to `target`, creating or replacing it. The temporary file is made in `temp_dir`,
// which must lie on the same file system as the target (by default the target's own folder).
// On failure the target is unchanged and the temporary file is removed.
Result<void, std::error_code> write_file_atomically(const std::filesystem::path& target,
                                                    std::span<const std::uint8_t> bytes,
                                                    FileAccess access = FileAccess::Shared);
Result<void, std::error_code> write_file_atomically(const std::filesystem::path& target,
                                                    std::span<const std::uint8_t> bytes, FileAccess access,
                                                    const std::filesystem::path& temp_dir);

// A file written bit by bit that replaces `target` only when commit() says it is complete: until
// then it is a temporary file beside the target, removed if the file is dropped uncommitted.
class AtomicFile {
public:
    static Result<AtomicFile, std::error_code> create(const std::filesystem::path& target,
                                                      FileAccess access = FileAccess::Shared);
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&&) = delete;
    ~AtomicFile();

    // Open for writing, at offset 0 of an empty file.
    int fd() const { return fd_; }
    // Flushes the file to disk, closes it and renames it over the target.
    Result<void, std::error_code> commit();

private:
    AtomicFile(std::filesystem::path target, std::filesystem::path temp, int fd)
        : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}
    std::filesystem::path target_;
    std::filesystem::path temp_;  // empty once committed or moved from
    int fd_ = -1;
};

// Makes renames into `dir` durable; a folder that cannot be synced is no failure of the rename.
void sync_folder(const std::filesystem::path& dir);

}  // namespace zv::util
