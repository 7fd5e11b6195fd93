#pragma once
// Where the pictures of a workbook wait until it is saved. The workbook writer keeps a picture
// handed to it as bytes in memory until the workbook is saved, which would grow with the guide; a
// picture handed to it by file name it reads only to place it and again while saving. So each
// picture goes to a file of its own in a private folder among the system's temporary files (never
// beside the user's output), which is removed with everything in it when the folder is dropped,
// whatever the export's outcome; one that a killed export left goes at the next start.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "exporter/export_error.hpp"
#include "util/result.hpp"
#include "util/temporary_folder.hpp"

namespace zv::exporter {

class XlsxPictureFolder {
public:
    // A new folder, readable by the owner only, in the system's temporary folder. Fails as the
    // output would: with the system's description.
    static Result<XlsxPictureFolder, ExportError> create();

    const std::filesystem::path& path() const { return folder_.path(); }
    // Writes `png` to a new file in the folder and returns the file's path.
    Result<std::filesystem::path, ExportError> add(std::span<const std::uint8_t> png);

private:
    explicit XlsxPictureFolder(util::TemporaryFolder folder) : folder_(std::move(folder)) {}
    util::TemporaryFolder folder_;
    std::size_t added_ = 0;
};

// Removes the picture folders in the system's temporary folder that exports left when their process
// died, with any other folder of temporaries that a dead process of this program left there.
void remove_abandoned_xlsx_picture_folders();

}  // namespace zv::exporter
