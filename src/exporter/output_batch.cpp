#include "exporter/output_batch.hpp"

#include <fcntl.h>

#include <string>
#include <system_error>

#include "exporter/output_files.hpp"
#include "util/atomic_file.hpp"
#include "util/crash_point.hpp"

namespace zv::exporter {
namespace {

// The files that wait stand in for the export as a whole.
constexpr std::string_view kWaitingFolderName = "zentrovale-export";
constexpr mode_t kFileMode = 0666;  // as narrowed by the umask, like every output file
constexpr std::string_view kEarlierSuffix = ".earlier";

}  // namespace

Result<OutputBatch, ExportError> OutputBatch::create(const std::filesystem::path& folder) {
    OutputBatch batch;
    if (auto made = batch.folder_for(folder); !made) return unexpected(std::move(made).error());
    return batch;
}

Result<std::size_t, ExportError> OutputBatch::folder_for(const std::filesystem::path& path) {
    const auto destination = path.empty() ? std::filesystem::path(".") : path;
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        if (folders_[i].first == destination) return i;
    }
    remove_abandoned_outputs(destination);
    auto folder = util::TemporaryFolder::create(destination, kWaitingFolderName);
    if (!folder) return unexpected(output_failure(folder.error()));
    folders_.emplace_back(destination, std::move(*folder));
    return folders_.size() - 1;
}

Result<void, ExportError> OutputBatch::add(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    auto target = util::replaced_file(path);
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored)) {
        return unexpected(output_failure(std::make_error_code(std::errc::is_a_directory)));
    }
    const auto folder = folder_for(target.parent_path());
    if (!folder) return unexpected(std::move(folder).error());
    auto name = std::to_string(files_.size());
    auto file = folders_[*folder].second.create_file(name, kFileMode);
    if (!file) return unexpected(output_failure(file.error()));
    if (auto written = write_output(file->get(), bytes); !written) return written;
    // Files the user opens after the export, not the program's own data: no wait for the disk for
    // each of hundreds of pictures, only for a write error the file system reports late. Their way
    // to the disk starts now all the same: a file system that writes a file out when it is renamed
    // over another (ext4) would otherwise do it during the naming.
    (void)::sync_file_range(file->get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    if (!file->close()) return unexpected(system_failure());
    files_.push_back({std::move(target), *folder, std::move(name)});
    util::crash_point(kPieceWrittenCrashPoint);
    return {};
}

Result<void, ExportError> OutputBatch::commit() {
    // Replacing a file gives its data back to the disk, which takes far longer than the rename (a
    // third of a second for 500 screenshots): a second link keeps each earlier file's data until
    // the waiting folders go, after the naming. Without one (a file system without links) the
    // naming only takes longer.
    for (const auto& file : files_) {
        (void)folders_[file.folder].second.link_in(file.target, std::string(file.name).append(kEarlierSuffix));
    }
    for (const auto& file : files_) {
        if (auto moved = folders_[file.folder].second.move_out(file.name, file.target); !moved) {
            return unexpected(output_failure(moved.error()));
        }
        util::crash_point(kFileNamedCrashPoint);
    }
    files_.clear();
    return {};
}

}  // namespace zv::exporter
