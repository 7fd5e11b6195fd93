#pragma once
// Replacing a file so that readers see either the old or the new contents, never a mix: the bytes
// go to a file without a name on the same disk, which is flushed and then takes the target's name
// (linked in place, or, over an existing file, linked into a folder of temporaries and renamed over
// the target). Until then a process that dies leaves nothing behind. Where the file system has no
// unnamed files, the bytes go to a file in a folder of temporaries instead. Such a folder
// (util/temporary_folder.hpp) is named as util/temporaries.hpp says, so it never looks like data (it
// never ends in ".enc"), and is held by its process: a process that dies leaves at most that folder,
// never a loose file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

#include "util/file_descriptor.hpp"
#include "util/result.hpp"
#include "util/temporary_folder.hpp"

namespace zv::util {

enum class FileAccess {
    Shared,     // the usual permissions, as narrowed by the process umask
    OwnerOnly,  // readable and writable by the owner only (keys, private data)
};

enum class Flush {
    ToDisk,       // the contents reach the disk before the name: they survive a power cut
    ToFileCache,  // the name follows the contents only for the processes of this system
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
// then it has no name (or a temporary one, removed if the file is dropped uncommitted). The file
// is made in `temp_dir` (by default the target's folder), on the target's disk. A target
// that is a link has the file it links to replaced; one that is neither a file nor a folder (a
// device, a pipe) holds nothing to keep and is written directly.
class AtomicFile {
public:
    static Result<AtomicFile, std::error_code> create(const std::filesystem::path& target,
                                                      FileAccess access = FileAccess::Shared,
                                                      const std::filesystem::path& temp_dir = {});
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&&) = delete;
    ~AtomicFile();

    // Open for reading and writing, at offset 0 of an empty file.
    int fd() const { return fd_.get(); }
    // A path by which this process opens the file being made, for writers that take a file name.
    std::filesystem::path writable_path() const;
    // Flushes the file, closes it and gives it the target's name.
    Result<void, std::error_code> commit(Flush flush = Flush::ToDisk);

private:
    AtomicFile(std::filesystem::path target, std::filesystem::path temp_dir, std::filesystem::path temp,
               FileDescriptor fd, bool in_place, std::optional<TemporaryFolder> folder = std::nullopt)
        : target_(std::move(target)), temp_dir_(std::move(temp_dir)), temp_(std::move(temp)), fd_(std::move(fd)),
          in_place_(in_place), folder_(std::move(folder)) {}
    Result<void, std::error_code> name_in_place();

    std::filesystem::path target_;
    std::filesystem::path temp_dir_;
    std::filesystem::path temp_;  // the named temporary file; empty for an unnamed one
    FileDescriptor fd_;           // closed once committed or moved from
    bool in_place_;               // the target itself, neither a file nor a folder
    std::optional<TemporaryFolder> folder_;  // where the file has its temporary name, if it has one
};

// The file that replacing `target` replaces: the file a link names, else `target` itself.
std::filesystem::path replaced_file(const std::filesystem::path& target);

// Makes renames into `dir` durable; a folder that cannot be synced is no failure of the rename.
void sync_folder(const std::filesystem::path& dir);

}  // namespace zv::util
