#pragma once
// Folders and files that the export writers create, with failures as the export's output error
// carrying the system's description. Every output takes its final name only once it is complete:
// until then it has none (see util/atomic_file.hpp), so a failed or killed export leaves an earlier
// file at that name as it was and no part of the new one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

#include "exporter/export_error.hpp"
#include "util/atomic_file.hpp"
#include "util/result.hpp"
#include "util/wiping_buffer.hpp"
#include "util/zip_writer.hpp"

namespace zv::exporter {

// Where a test build can end an export part-way (util/crash_point.hpp): after each piece of output.
inline constexpr std::string_view kPieceWrittenCrashPoint = "export-piece-written";

// The output error `error`, with the system's description.
ExportError output_failure(std::error_code error);

// The output error of the system call that just failed, with the system's description.
ExportError system_failure();

// Writes all of `bytes` at the position of `fd`.
Result<void, ExportError> write_output(int fd, std::span<const std::uint8_t> bytes);

// Creates `folder` with every missing parent; an existing folder is no failure.
Result<void, ExportError> create_output_folder(const std::filesystem::path& folder);

// Creates the parent folder of `output_path` when it names one.
Result<void, ExportError> create_parent_folder(const std::filesystem::path& output_path);

// Removes what exports into `folder` left there when their process died before they were done, and
// what no running process holds (util/temporaries.hpp): their marked folders of temporaries, the
// only thing an export leaves. What other programs or the user keep there stays, whatever its name,
// and so does every loose file.
void remove_abandoned_outputs(const std::filesystem::path& folder);

// An output file made before its content is built, so that a folder that cannot be written fails
// before that work; the content then goes in with one call, or piece by piece as it is made, and the
// file takes its name with commit(). Making one first removes what dead exports left in its folder.
class OutputFile {
public:
    static Result<OutputFile, ExportError> create(const std::filesystem::path& path);
    // Writes all of `bytes` after what was written before.
    Result<void, ExportError> write(std::span<const std::uint8_t> bytes);
    // Flushes the file and gives it its name, so that a deferred write error is seen too.
    Result<void, ExportError> commit(util::Flush flush = util::Flush::ToDisk);
    // Writes all of `bytes` and commits the file.
    Result<void, ExportError> write_and_commit(std::span<const std::uint8_t> bytes);

    int fd() const { return file_.fd(); }
    // A path by which this process opens the file being made, for writers that take a file name.
    std::filesystem::path writable_path() const { return file_.writable_path(); }

private:
    explicit OutputFile(util::AtomicFile file) : file_(std::move(file)) {}
    util::AtomicFile file_;
};

// Writes a ZIP-based output to `path` as `fill` adds its entries, each encrypted with `password`
// when one is given: into an output file, so that a failed export leaves no file behind and an
// earlier file at the path stays as it was. A failure of the ZIP layer is an output failure with its
// text after `failure_prefix`.
using ZipFill = std::function<Result<void, ExportError>(util::ZipWriter& zip)>;
Result<void, ExportError> write_zip_output(const std::filesystem::path& path, const ZipFill& fill,
                                           const util::WipingBuffer* password = nullptr,
                                           std::string_view failure_prefix = {});

// The ZIP layer's failure as an output failure, its text after `prefix`.
ExportError zip_failure(std::string_view prefix, std::string text);

// The size of a written file as the file system reports it.
Result<std::uint64_t, ExportError> output_file_size(const std::filesystem::path& path);

// Creates or replaces `path` with `bytes`.
Result<void, ExportError> write_output_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
Result<void, ExportError> write_output_file(const std::filesystem::path& path, std::string_view text);

}  // namespace zv::exporter
