#pragma once
// Folders and files that the export writers create, with failures as the export's output error
// carrying the system's description.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <utility>

#include "exporter/export_error.hpp"
#include "util/file_descriptor.hpp"
#include "util/result.hpp"
#include "util/wiping_buffer.hpp"
#include "util/zip_writer.hpp"

namespace zv::exporter {

// The output error of the system call that just failed, with the system's description.
ExportError system_failure();

// Writes all of `bytes` at the position of `fd`.
Result<void, ExportError> write_output(int fd, std::span<const std::uint8_t> bytes);

// Creates `folder` with every missing parent; an existing folder is no failure.
Result<void, ExportError> create_output_folder(const std::filesystem::path& folder);

// Creates the parent folder of `output_path` when it names one.
Result<void, ExportError> create_parent_folder(const std::filesystem::path& output_path);

// A file created (or truncated) before its content is built, so that a path that cannot be written
// fails before that work; the content then goes in with one call, or piece by piece as it is made.
class OutputFile {
public:
    static Result<OutputFile, ExportError> create(const std::filesystem::path& path);
    // Writes all of `bytes` after what was written before.
    Result<void, ExportError> write(std::span<const std::uint8_t> bytes);
    // Closes the file, so that a deferred write error is seen too.
    Result<void, ExportError> close();
    // Writes all of `bytes` and closes the file.
    Result<void, ExportError> write_and_close(std::span<const std::uint8_t> bytes);

private:
    explicit OutputFile(util::FileDescriptor fd) : fd_(std::move(fd)) {}
    util::FileDescriptor fd_;
};

// Writes a ZIP-based output to `path` as `fill` adds its entries, each encrypted with `password`
// when one is given: into a temporary file beside the path, which takes the path's place only when
// the archive is complete and is removed on any failure, so that a failed export leaves no file
// behind and an earlier file at the path stays as it was. A failure of the ZIP layer is an output
// failure with its text after `failure_prefix`.
using ZipFill = std::function<Result<void, ExportError>(util::ZipWriter& zip)>;
Result<void, ExportError> write_zip_output(const std::filesystem::path& path, const ZipFill& fill,
                                           const util::WipingBuffer* password = nullptr,
                                           std::string_view failure_prefix = {});

// The ZIP layer's failure as an output failure, its text after `prefix`.
ExportError zip_failure(std::string_view prefix, std::string text);

// The size of a written file as the file system reports it.
Result<std::uint64_t, ExportError> output_file_size(const std::filesystem::path& path);

// Creates or truncates `path` and writes `bytes` into it.
Result<void, ExportError> write_output_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
Result<void, ExportError> write_output_file(const std::filesystem::path& path, std::string_view text);

}  // namespace zv::exporter
