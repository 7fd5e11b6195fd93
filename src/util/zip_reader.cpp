#include "util/zip_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cstring>

#include "util/os_error_text.hpp"
#include "util/zip_texts.hpp"

namespace zv::util {
namespace {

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
            return system != 0 ? os_error_text(system) : text;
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

bool is_aes(const zip_stat_t& stat) {
    return (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
           (stat.encryption_method == ZIP_EM_AES_128 || stat.encryption_method == ZIP_EM_AES_192 ||
            stat.encryption_method == ZIP_EM_AES_256);
}

// Reads the open entry to its end: exactly `size` bytes, then the end, where the library checks the
// CRC or the AES authentication code.
Result<std::vector<std::uint8_t>, std::string> read_all(zip_file_t* file, std::uint64_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::uint64_t filled = 0;
    while (filled < bytes.size()) {
        const zip_int64_t got = zip_fread(file, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) return unexpected(std::string(zip_file_strerror(file)));
        if (got == 0) return unexpected(std::string(zip_texts::kEntryShorterThanDeclared));
        filled += static_cast<std::uint64_t>(got);
    }
    std::uint8_t probe = 0;
    if (zip_fread(file, &probe, 1) < 0) return unexpected(std::string(zip_file_strerror(file)));
    return bytes;
}

// Raw DEFLATE data to exactly `size` bytes.
Result<std::vector<std::uint8_t>, std::string> inflate_exactly(const std::vector<std::uint8_t>& deflated,
                                                               std::uint64_t size) {
    std::vector<std::uint8_t> bytes(size);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return unexpected(std::string(zError(Z_MEM_ERROR)));
    stream.next_in = const_cast<Bytef*>(deflated.data());
    stream.avail_in = static_cast<uInt>(deflated.size());
    stream.next_out = bytes.data();
    stream.avail_out = static_cast<uInt>(bytes.size());
    const int status = inflate(&stream, Z_FINISH);
    const std::uint64_t produced = stream.total_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END || produced != size) return unexpected(std::string(zError(Z_DATA_ERROR)));
    return bytes;
}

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
    if (fd < 0) return unexpected(os_error_text(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int code = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return unexpected(code == EISDIR ? os_error_text(code)
                                         : std::string(zip_texts::kInvalidArchivePrefix) + std::string(zip_texts::kNotARegularFile));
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

    // WinZip AES entries of the second vendor version carry no CRC, which this library would check
    // all the same after inflating: such entries are read decrypted but still compressed (the
    // authentication code is checked) and inflated here.
    // Refused here rather than by the library, which leaks on that path.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE &&
        !zip_encryption_method_supported(stat.encryption_method, 0)) {
        return unexpected(std::string(zip_texts::kUnsupportedArchivePrefix) + std::string(zip_texts::kEncryptionNotSupported));
    }
    const bool raw = is_aes(stat) && stat.comp_method != ZIP_CM_STORE;
    if (raw && stat.comp_method != ZIP_CM_DEFLATE) {
        return unexpected(std::string(zip_texts::kUnsupportedArchivePrefix) + std::string(zip_texts::kCompressionNotSupported));
    }
    const zip_flags_t flags = raw ? ZIP_FL_COMPRESSED : 0;
    zip_file_t* file = nullptr;
    if (password && password->size() > 0) {
        WipingBuffer text(password->size() + 1);
        std::memcpy(text.data(), password->data(), password->size());
        file = zip_fopen_index_encrypted(archive, entry, flags, reinterpret_cast<const char*>(text.data()));
    } else {
        file = zip_fopen_index(archive, entry, flags);
    }
    if (!file) return unexpected(entry_error_text(zip_get_error(archive)));
    const OpenEntry open_entry{file};
    if (!raw) return read_all(file, stat.size);

    // The decrypted stream is the compressed size less the AES salt, verifier and code.
    if (!(stat.valid & ZIP_STAT_COMP_SIZE) || stat.comp_size > max_size) {
        return unexpected(std::string(zip_texts::kUnsupportedArchivePrefix) + std::string(zip_texts::kEntryTooLarge));
    }
    std::vector<std::uint8_t> deflated;
    std::uint8_t chunk[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
        if (got < 0) return unexpected(std::string(zip_file_strerror(file)));
        if (got == 0) break;
        if (deflated.size() + static_cast<std::uint64_t>(got) > stat.comp_size) {
            return unexpected(std::string(zip_texts::kUnsupportedArchivePrefix) + std::string(zip_texts::kEntryTooLarge));
        }
        deflated.insert(deflated.end(), chunk, chunk + got);
    }
    return inflate_exactly(deflated, stat.size);
}

}  // namespace zv::util
