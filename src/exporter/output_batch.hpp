#pragma once
// The files of an export that writes several (a document and its pictures, a set of pictures). All
// their bytes are written before any file is named: each file waits in a hidden folder of its own
// destination folder (util/temporary_folder.hpp), on the same disk, and commit() then moves them to
// their names in the order they were added, so the document, added last, comes after its pictures.
// A failure or a kill before commit() leaves every earlier file as it was; commit() writes no data,
// needs no room and takes milliseconds, so only a kill during its renames can leave some files new
// and others old.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "exporter/export_error.hpp"
#include "util/result.hpp"
#include "util/temporary_folder.hpp"

namespace zv::exporter {

// Where a test build can end an export part-way (util/crash_point.hpp): after each file of a batch
// takes its name.
inline constexpr std::string_view kFileNamedCrashPoint = "export-file-named";

class OutputBatch {
public:
    // A batch whose first files go to `folder`, so that a folder that cannot take them fails before
    // any work.
    static Result<OutputBatch, ExportError> create(const std::filesystem::path& folder);
    // Writes `bytes` as the file that will take the name `path`; its folder must exist. A folder at
    // that name fails here, before anything is named.
    Result<void, ExportError> add(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    // Names every file added, each replacing an earlier file of its name. The disk gets the earlier
    // files' space back when the batch goes.
    Result<void, ExportError> commit();

private:
    struct Waiting {
        std::filesystem::path target;
        std::size_t folder;  // in folders_
        std::string name;    // in that folder
    };

    OutputBatch() = default;
    // The waiting folder of `destination`, made when its first file comes.
    Result<std::size_t, ExportError> folder_for(const std::filesystem::path& destination);

    std::vector<std::pair<std::filesystem::path, util::TemporaryFolder>> folders_;  // by destination
    std::vector<Waiting> files_;
};

}  // namespace zv::exporter
