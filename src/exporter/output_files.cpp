#include "exporter/output_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "util/atomic_file.hpp"
#include "util/file_descriptor.hpp"
#include "util/positioned_io.hpp"
#include "util/text_bytes.hpp"

namespace zv::exporter {

ExportError system_failure() { return ExportError::output_failed(util::last_system_error().message()); }

Result<void, ExportError> create_output_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return unexpected(ExportError::output_failed(ec.message()));
    return {};
}

Result<void, ExportError> create_parent_folder(const std::filesystem::path& output_path) {
    const auto parent = output_path.parent_path();
    if (parent.empty()) return {};
    return create_output_folder(parent);
}

Result<OutputFile, ExportError> OutputFile::create(const std::filesystem::path& path) {
    util::FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return unexpected(system_failure());
    return OutputFile(std::move(fd));
}

Result<void, ExportError> write_output(int fd, std::span<const std::uint8_t> bytes) {
    if (auto written = util::write_all(fd, bytes); !written) {
        return unexpected(ExportError::output_failed(written.error().message()));
    }
    return {};
}

Result<void, ExportError> OutputFile::write(std::span<const std::uint8_t> bytes) {
    return write_output(fd_.get(), bytes);
}

Result<void, ExportError> OutputFile::close() {
    if (!fd_.close()) return unexpected(system_failure());
    return {};
}

Result<void, ExportError> OutputFile::write_and_close(std::span<const std::uint8_t> bytes) {
    if (auto written = write(bytes); !written) return written;
    return close();
}

ExportError zip_failure(std::string_view prefix, std::string text) {
    return ExportError::output_failed(std::string(prefix) + std::move(text));
}

Result<void, ExportError> write_zip_output(const std::filesystem::path& path, const ZipFill& fill,
                                           const util::WipingBuffer* password, std::string_view failure_prefix) {
    auto file = util::AtomicFile::create(path);
    if (!file) return unexpected(ExportError::output_failed(file.error().message()));
    util::FileZipSink sink(file->fd());
    util::ZipWriter zip(sink, password);
    if (auto filled = fill(zip); !filled) return unexpected(std::move(filled).error());
    if (auto finished = zip.finish(); !finished) {
        return unexpected(zip_failure(failure_prefix, std::move(finished).error()));
    }
    if (auto committed = file->commit(); !committed) {
        return unexpected(ExportError::output_failed(committed.error().message()));
    }
    return {};
}

Result<std::uint64_t, ExportError> output_file_size(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return unexpected(ExportError::output_failed(ec.message()));
    return size;
}

Result<void, ExportError> write_output_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    auto file = OutputFile::create(path);
    if (!file) return unexpected(std::move(file).error());
    return file->write_and_close(bytes);
}

Result<void, ExportError> write_output_file(const std::filesystem::path& path, std::string_view text) {
    return write_output_file(path, util::text_bytes(text));
}

}  // namespace zv::exporter
