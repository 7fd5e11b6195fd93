#include "exporter/ooxml/xlsx_picture_folder.hpp"

#include <fcntl.h>
#include <stdlib.h>

#include <string>
#include <system_error>
#include <utility>

#include "exporter/output_files.hpp"
#include "util/crash_point.hpp"
#include "util/file_descriptor.hpp"

namespace zv::exporter {

Result<XlsxPictureFolder, ExportError> XlsxPictureFolder::create() {
    std::error_code error;
    const auto temp = std::filesystem::temp_directory_path(error);
    if (error) return unexpected(ExportError::output_failed(error.message()));
    std::string name = (temp / "zv-xlsx-pictures-XXXXXX").string();
    if (!::mkdtemp(name.data())) return unexpected(system_failure());
    return XlsxPictureFolder(std::move(name));
}

XlsxPictureFolder::XlsxPictureFolder(XlsxPictureFolder&& other) noexcept
    : folder_(std::exchange(other.folder_, {})), added_(other.added_) {}

XlsxPictureFolder::~XlsxPictureFolder() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

Result<std::filesystem::path, ExportError> XlsxPictureFolder::add(std::span<const std::uint8_t> png) {
    auto file = folder_ / (std::to_string(++added_) + ".png");
    // A scratch file of a private folder: nothing else reads it while it is written.
    util::FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) return unexpected(system_failure());
    if (auto written = write_output(fd.get(), png); !written) return unexpected(std::move(written).error());
    if (!fd.close()) return unexpected(system_failure());
    util::crash_point(kPieceWrittenCrashPoint);
    return file;
}

}  // namespace zv::exporter
