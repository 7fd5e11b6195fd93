#pragma once
// A hidden folder where one task keeps its files until it is done with them (see
// util/temporaries.hpp): held by its process and marked as this program's while the object lives,
// and removed with everything in it when the object goes. A process that dies leaves it for
// remove_abandoned_temporaries().

#include <sys/types.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "util/file_descriptor.hpp"
#include "util/result.hpp"

namespace zv::util {

class TemporaryFolder {
public:
    // A new folder in `parent`, named as a temporary stand-in for `name`, that only the owner may
    // enter.
    static Result<TemporaryFolder, std::error_code> create(const std::filesystem::path& parent, std::string_view name);
    TemporaryFolder(TemporaryFolder&& other) noexcept;
    TemporaryFolder& operator=(TemporaryFolder&&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& path() const { return path_; }

    // A new file `name` in the folder, open for reading and writing, that keeps `mode` (as narrowed by the umask)
    // when it is moved out.
    Result<FileDescriptor, std::error_code> create_file(std::string_view name, mode_t mode) const;

    // Gives the file `name` of the folder the name `target`, on the same disk, replacing a file there.
    Result<void, std::error_code> move_out(std::string_view name, const std::filesystem::path& target) const;

    // Links the file `file` (on the same disk) into the folder as `name`: its data then stays until
    // the folder goes, even when `file` is replaced meanwhile.
    Result<void, std::error_code> link_in(const std::filesystem::path& file, std::string_view name) const;

private:
    TemporaryFolder(std::filesystem::path path, FileDescriptor fd) : path_(std::move(path)), fd_(std::move(fd)) {}
    std::filesystem::path path_;  // empty once moved from
    FileDescriptor fd_;           // the folder, held
};

}  // namespace zv::util
