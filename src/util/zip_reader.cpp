#include "util/zip_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstring>
#include <system_error>

#include "util/zip_texts.hpp"

namespace zv::util {
namespace {

std::string system_text(int code) { return std::error_code(code, std::generic_category()).message(); }

std::string open_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    const int system = zip_error_code_system(&error);
    zip_error_fini(&error);
    switch (code) {
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
            return system != 0 ? system_text(system) : text;
        default:
            return std::string(zip_texts::kInvalidArchivePrefix) + text;
    }
}

std::string entry_error_text(zip_error_t* error) {
    switch (zip_error_code_zip(error)) {
        case ZIP_ER_NOENT:
            return std::string(zip_texts::kEntryNotFound);
        case ZIP_ER_NOPASSWD:
            return std::string(zip_texts::kUnsupportedArchivePrefix) + std::string(zip_texts::kPasswordRequired);
        case ZIP_ER_WRONGPASSWD:
            return std::string(zip_texts::kWrongPassword);
        default:
            return zip_error_strerror(error);
    }
}

struct OpenEntry {
    zip_file_t* file;
    ~OpenEntry() { zip_fclose(file); }
};

}  // namespace

struct ZipReader::State {
    zip_t* archive = nullptr;
    ~State() {
        if (archive) zip_discard(archive);
    }
};

ZipReader::ZipReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

Result<ZipReader, std::string> ZipReader::open(const std::filesystem::path& path) {
    // Non-blocking, so that a FIFO cannot hold the caller; only regular files are archives.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return unexpected(system_text(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int code = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return unexpected(code == EISDIR ? system_text(code)
                                         : std::string(zip_texts::kInvalidArchivePrefix) + "not a regular file");
    }
    int error = 0;
    zip_t* archive = zip_fdopen(fd, 0, &error);
    if (!archive) {
        ::close(fd);
        return unexpected(open_error_text(error));
    }
    auto state = std::make_unique<State>();
    state->archive = archive;
    return ZipReader(std::move(state));
}

std::vector<std::string> ZipReader::entry_names() const {
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(state_->archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char* name = zip_get_name(state_->archive, static_cast<zip_uint64_t>(i), 0)) names.emplace_back(name);
    }
    return names;
}

Result<std::vector<std::uint8_t>, std::string> ZipReader::read(std::string_view name, const WipingBuffer* password,
                                                               std::uint64_t max_size) const {
    zip_t* archive = state_->archive;
    const std::string entry_name(name);
    const zip_int64_t index = zip_name_locate(archive, entry_name.c_str(), 0);
    if (index < 0) return unexpected(std::string(zip_texts::kEntryNotFound));
    const auto entry = static_cast<zip_uint64_t>(index);

    zip_stat_t stat;
    if (zip_stat_index(archive, entry, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        return unexpected(entry_error_text(zip_get_error(archive)));
    }
    if (stat.size > max_size) {
        return unexpected(std::string(zip_texts::kUnsupportedArchivePrefix) + std::string(zip_texts::kEntryTooLarge));
    }

    zip_file_t* file = nullptr;
    if (password && password->size() > 0) {
        WipingBuffer text(password->size() + 1);
        std::memcpy(text.data(), password->data(), password->size());
        file = zip_fopen_index_encrypted(archive, entry, 0, reinterpret_cast<const char*>(text.data()));
    } else {
        file = zip_fopen_index(archive, entry, 0);
    }
    if (!file) return unexpected(entry_error_text(zip_get_error(archive)));
    const OpenEntry open_entry{file};

    std::vector<std::uint8_t> bytes(stat.size);
    std::uint64_t filled = 0;
    while (filled < bytes.size()) {
        const zip_int64_t got = zip_fread(file, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) return unexpected(std::string(zip_file_strerror(file)));
        if (got == 0) return unexpected(std::string(zip_texts::kEntryShorterThanDeclared));
        filled += static_cast<std::uint64_t>(got);
    }
    // Reading to the end lets the library check the CRC or the AES authentication code.
    std::uint8_t probe = 0;
    if (zip_fread(file, &probe, 1) < 0) return unexpected(std::string(zip_file_strerror(file)));
    return bytes;
}

}  // namespace zv::util
