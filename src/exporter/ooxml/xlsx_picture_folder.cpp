#include "exporter/ooxml/xlsx_picture_folder.hpp"

#include <stdlib.h>

#include <string>
#include <system_error>
#include <utility>

#include "exporter/output_files.hpp"

namespace zv::exporter {

Result<XlsxPictureFolder, ExportError> XlsxPictureFolder::create_beside(const std::filesystem::path& output_path) {
    auto parent = output_path.parent_path();
    if (parent.empty()) parent = ".";
    std::string name = (parent / ".zv-xlsx-pictures-XXXXXX").string();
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
    if (auto written = write_output_file(file, png); !written) return unexpected(std::move(written).error());
    return file;
}

}  // namespace zv::exporter
