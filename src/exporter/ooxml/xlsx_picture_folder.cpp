/*
 * Stores pictures as numbered files in a private temporary folder and clears away folders that
 * dead processes left. create makes the folder, and each add writes and closes one file before it
 * returns the path, which is usable only while the XlsxPictureFolder lives.
 */
#include "exporter/ooxml/xlsx_picture_folder.hpp"

#include <string>
#include <system_error>
#include <utility>

#include "exporter/output_files.hpp"
#include "util/crash_point.hpp"
#include "util/temporaries.hpp"

namespace zv::exporter {
namespace {

constexpr std::string_view kFolderName = "zv-xlsx-pictures";

}  // namespace

Result<XlsxPictureFolder, ExportError> XlsxPictureFolder::create() {
    std::error_code error;
    const auto temp = std::filesystem::temp_directory_path(error);
    if (error) return unexpected(output_failure(error));
    auto folder = util::TemporaryFolder::create(temp, kFolderName);
    if (!folder) return unexpected(output_failure(folder.error()));
    return XlsxPictureFolder(std::move(*folder));
}

Result<std::filesystem::path, ExportError> XlsxPictureFolder::add(std::span<const std::uint8_t> png) {
    // The count goes up before anything can fail, so names run 1.png, 2.png and so on, and a
    // failed add does not free its number.
    const auto name = std::to_string(++added_) + ".png";
    // A scratch file of a private folder: nothing else reads it while it is written.
    auto fd = folder_.create_file(name, 0600);
    if (!fd) return unexpected(output_failure(fd.error()));
    if (auto written = write_output(fd->get(), png); !written) return unexpected(std::move(written).error());
    // Closed by hand because a late write error may show only here.
    if (!fd->close()) return unexpected(system_failure());
    util::crash_point(kPieceWrittenCrashPoint);
    return folder_.path() / name;
}

void remove_abandoned_xlsx_picture_folders() {
    std::error_code error;
    const auto temp = std::filesystem::temp_directory_path(error);
    if (error) return;
    util::remove_abandoned_temporaries(temp);
}

}  // namespace zv::exporter
