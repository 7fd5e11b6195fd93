/*
 * Writes export files so that each takes its final name only after its bytes are written, and
 * turns system and ZIP errors into ExportError. An OutputFile is created, filled through write or
 * its descriptor, and then committed. write_output_file takes these steps for bytes in memory,
 * write_zip_output for an archive that a callback fills.
 */
#include "exporter/output_files.hpp"

#include <system_error>

#include "util/crash_point.hpp"
#include "util/file_descriptor.hpp"
#include "util/positioned_io.hpp"
#include "util/temporaries.hpp"
#include "util/text_bytes.hpp"

namespace zv::exporter {
namespace {

// The archive's bytes as they go into the output file.
class OutputZipSink final : public util::ZipSink {
public:
    // Borrows the descriptor, so the file it belongs to has to stay open as long as the sink is
    // used.
    explicit OutputZipSink(int fd) : file_(fd) {}
    Result<void, std::string> append(std::span<const std::uint8_t> bytes) override {
        auto appended = file_.append(bytes);
        util::crash_point(kPieceWrittenCrashPoint);
        return appended;
    }
    Result<void, std::string> overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        return file_.overwrite(offset, bytes);
    }

private:
    util::FileZipSink file_;
};

}  // namespace

ExportError output_failure(std::error_code error) { return ExportError::output_failed(error.message()); }

// Has to follow the failed call directly, as another system call in between can replace the last
// error.
ExportError system_failure() { return output_failure(util::last_system_error()); }

// A folder that already exists is no error. create_directories returns false for it, so the error
// code is tested and not the return value.
Result<void, ExportError> create_output_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return unexpected(output_failure(ec));
    return {};
}

Result<void, ExportError> create_parent_folder(const std::filesystem::path& output_path) {
    const auto parent = output_path.parent_path();
    // A bare name such as "guide.xlsx" has an empty parent, which means the current folder; there
    // is nothing to create, and an empty path would be an error.
    if (parent.empty()) return {};
    return create_output_folder(parent);
}

Result<void, ExportError> write_output(int fd, std::span<const std::uint8_t> bytes) {
    if (auto written = util::write_all(fd, bytes); !written) return unexpected(output_failure(written.error()));
    return {};
}

void remove_abandoned_outputs(const std::filesystem::path& folder) { util::remove_abandoned_temporaries(folder); }

Result<OutputFile, ExportError> OutputFile::create(const std::filesystem::path& path) {
    // Where the file is made: beside the file that a link names.
    const auto parent = util::replaced_file(path).parent_path();
    // An empty parent becomes ".", so that leftovers are also looked for when the output is a bare
    // name in the current folder.
    remove_abandoned_outputs(parent.empty() ? std::filesystem::path(".") : parent);
    auto file = util::AtomicFile::create(path);
    if (!file) return unexpected(output_failure(file.error()));
    return OutputFile(std::move(*file));
}

Result<void, ExportError> OutputFile::write(std::span<const std::uint8_t> bytes) {
    auto written = write_output(fd(), bytes);
    util::crash_point(kPieceWrittenCrashPoint);
    return written;
}

Result<void, ExportError> OutputFile::commit(util::Flush flush) {
    if (auto committed = file_.commit(flush); !committed) return unexpected(output_failure(committed.error()));
    return {};
}

// Stops at a failed write, so incomplete bytes are not committed.
Result<void, ExportError> OutputFile::write_and_commit(std::span<const std::uint8_t> bytes) {
    if (auto written = write(bytes); !written) return written;
    return commit();
}

ExportError zip_failure(std::string_view prefix, std::string text) {
    return ExportError::output_failed(std::string(prefix) + std::move(text));
}

// The order is fixed: fill adds the entries, finish completes the archive, and only then is the
// file committed. A failure in either returns first, so part of an archive never takes the name.
// The prefix goes only before an error from finish; errors from fill pass through as they are.
Result<void, ExportError> write_zip_output(const std::filesystem::path& path, const ZipFill& fill,
                                           const util::WipingBuffer* password, std::string_view failure_prefix) {
    auto file = OutputFile::create(path);
    if (!file) return unexpected(std::move(file).error());
    // The ZIP writer uses the sink and the sink uses the file's descriptor, so the three are
    // declared in this order and destroyed in reverse.
    OutputZipSink sink(file->fd());
    util::ZipWriter zip(sink, password);
    if (auto filled = fill(zip); !filled) return unexpected(std::move(filled).error());
    if (auto finished = zip.finish(); !finished) {
        return unexpected(zip_failure(failure_prefix, std::move(finished).error()));
    }
    return file->commit();
}

// Looks the file up by name, so after an export it has to be called once the file is committed. On
// an error file_size returns the largest possible value, which is why the code is checked before
// the size is used.
Result<std::uint64_t, ExportError> output_file_size(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return unexpected(output_failure(ec));
    return size;
}

Result<void, ExportError> write_output_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    auto file = OutputFile::create(path);
    if (!file) return unexpected(std::move(file).error());
    return file->write_and_commit(bytes);
}

Result<void, ExportError> write_output_file(const std::filesystem::path& path, std::string_view text) {
    return write_output_file(path, util::text_bytes(text));
}

}  // namespace zv::exporter
