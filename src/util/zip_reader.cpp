#include "util/zip_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "util/os_error_text.hpp"
#include "util/size_text.hpp"
#include "util/winzip_aes.hpp"
#include "util/zip_texts.hpp"

namespace zv::util {
namespace {

// The least that the local and the central header of an entry take besides its name (twice).
constexpr std::uint64_t kLeastHeaderBytes = 30 + 46;
// Salt, password verifier and authentication code around a WinZip AES entry's data.
constexpr std::uint64_t kMostAesOverheadBytes = 16 + 2 + 10;
// What the first read of an entry makes room for (a buffer that grows with the data then doubles),
// and how much more of a buffer of the entry's size is filled at a time.
constexpr std::uint64_t kPieceBytes = std::uint64_t{1} << 20;
// DEFLATE gives at most 258 bytes for two bits of its input: data that declares more than this many
// times its size cannot hold it.
constexpr std::uint64_t kMostDeflateRatio = 1032;

std::string open_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    const int system = zip_error_code_system(&error);
    zip_error_fini(&error);
    switch (code) {
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
        case ZIP_ER_SEEK: return system != 0 ? os_error_text(system) : text;
        default: return std::string(zip_texts::kInvalidArchivePrefix) + text;
    }
}

std::string entry_error_text(zip_error_t* error) {
    switch (zip_error_code_zip(error)) {
        case ZIP_ER_NOENT: return std::string(zip_texts::kEntryNotFound);
        case ZIP_ER_NOPASSWD:
            return std::string(zip_texts::kUnsupportedArchivePrefix) + std::string(zip_texts::kPasswordRequired);
        case ZIP_ER_WRONGPASSWD: return std::string(zip_texts::kWrongPassword);
        default: return zip_error_strerror(error);
    }
}

struct OpenEntry {
    zip_file_t* file;
    ~OpenEntry() { zip_fclose(file); }
};

// The key length of a WinZip AES entry, or 0 for any other entry.
std::size_t aes_key_bytes(const zip_stat_t& stat) {
    if (!(stat.valid & ZIP_STAT_ENCRYPTION_METHOD)) return 0;
    switch (stat.encryption_method) {
        case ZIP_EM_AES_128: return 16;
        case ZIP_EM_AES_192: return 24;
        case ZIP_EM_AES_256: return 32;
        default: return 0;
    }
}

std::string unsupported(std::string_view what) {
    return std::string(zip_texts::kUnsupportedArchivePrefix) + std::string(what);
}

std::string entry_too_large(std::uint64_t max_size) {
    return std::string(zip_texts::kEntryTooLargePrefix) + size_text(max_size) + std::string(zip_texts::kLimitEnd);
}

std::string invalid(std::string_view what) { return std::string(zip_texts::kInvalidArchivePrefix) + std::string(what); }

// Refuses an entry of compressed data that would inflate past kMostInflateRatio times its stored
// size, before any of it is inflated; the data is then held to its declared size as it is read.
Result<void, std::string> check_inflate_ratio(const zip_stat_t& stat, EntryContent content) {
    if (content == EntryContent::Text || stat.size <= kInflateRatioGraceBytes) return {};
    const std::uint64_t compressed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    if (stat.size / kMostInflateRatio <= compressed) return {};
    return unexpected(std::string(zip_texts::kInflatesTooFarPrefix) + std::to_string(kMostInflateRatio) +
                      std::string(zip_texts::kInflatesTooFarSuffix));
}

// Grows a buffer holding `filled` of `size` bytes: it doubles, from kPieceBytes, to `size` at most,
// and takes exactly that room (a vector left to grow by itself would take the next doubling).
void grow(std::vector<std::uint8_t>& bytes, std::uint64_t filled, std::uint64_t size) {
    const auto grown = static_cast<std::size_t>(std::min(size, std::max(kPieceBytes, filled * 2)));
    bytes.reserve(grown);
    bytes.resize(grown);
}

// Reads exactly `size` bytes of the open entry. The buffer grows with the data that arrives, so an
// entry that declares far more than it holds costs what it holds, not what it declares.
Result<std::vector<std::uint8_t>, std::string> read_exactly(zip_file_t* file, std::uint64_t size) {
    std::vector<std::uint8_t> bytes;
    std::uint64_t filled = 0;
    while (filled < size) {
        if (filled == bytes.size()) grow(bytes, filled, size);
        const zip_int64_t got = zip_fread(file, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) return unexpected(std::string(zip_file_strerror(file)));
        if (got == 0) return unexpected(std::string(zip_texts::kEntryShorterThanDeclared));
        filled += static_cast<std::uint64_t>(got);
    }
    return bytes;
}

// Raw DEFLATE data to exactly `size` bytes. The buffer grows with what the data inflates to, as
// read_exactly's does with what arrives, so a size that the data does not make costs nothing.
Result<std::vector<std::uint8_t>, std::string> inflate_exactly(const std::vector<std::uint8_t>& deflated,
                                                               std::uint64_t size) {
    if (size / kMostDeflateRatio > deflated.size()) return unexpected(std::string(zError(Z_DATA_ERROR)));
    std::vector<std::uint8_t> bytes;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return unexpected(std::string(zError(Z_MEM_ERROR)));
    stream.next_in = const_cast<Bytef*>(deflated.data());
    stream.avail_in = static_cast<uInt>(deflated.size());
    std::uint8_t no_room = 0;  // zlib wants somewhere to write even when an empty entry needs nowhere
    stream.next_out = &no_room;
    int status = Z_OK;
    do {
        if (stream.avail_out == 0 && bytes.size() < size) {
            const std::size_t filled = bytes.size();
            grow(bytes, filled, size);
            stream.next_out = bytes.data() + filled;
            stream.avail_out = static_cast<uInt>(bytes.size() - filled);
        }
        status = inflate(&stream, Z_NO_FLUSH);  // Z_BUF_ERROR once neither side can move on
    } while (status == Z_OK);
    const std::uint64_t produced = stream.total_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END || produced != size) return unexpected(std::string(zError(Z_DATA_ERROR)));
    return bytes;
}

std::string aes_error_text(WinZipAesError error) {
    switch (error) {
        case WinZipAesError::WrongPassword: return std::string(zip_texts::kWrongPassword);
        case WinZipAesError::StrengthMismatch: return invalid(zip_texts::kAesStrengthMismatch);
        case WinZipAesError::Unauthentic: return std::string(zip_texts::kAuthenticationFailed);
        case WinZipAesError::TooShort: return std::string(zip_texts::kEntryShorterThanDeclared);
        case WinZipAesError::CipherFailed: break;
    }
    return std::string(zip_texts::kDecryptionFailed);
}

// A WinZip AES entry: its stored bytes are decrypted here, authentication code checked, then taken
// as they are or inflated. The library would check a CRC on stored entries that the second version
// of the format leaves at zero, so it is only asked for the raw bytes, which it hands over before
// it looks at any CRC.
Result<std::vector<std::uint8_t>, std::string> read_aes_entry(zip_t* archive, zip_uint64_t entry,
                                                              const zip_stat_t& stat, const WipingBuffer* password,
                                                              EntryContent content) {
    if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE) {
        return unexpected(unsupported(zip_texts::kCompressionNotSupported));
    }
    if (!password || password->size() == 0) return unexpected(unsupported(zip_texts::kPasswordRequired));
    if (auto ratio = check_inflate_ratio(stat, content); !ratio) return unexpected(std::move(ratio).error());
    zip_file_t* file = zip_fopen_index(archive, entry, ZIP_FL_ENCRYPTED);
    if (!file) return unexpected(entry_error_text(zip_get_error(archive)));
    const OpenEntry open_entry{file};
    auto stored = read_exactly(file, stat.comp_size);
    if (!stored) return unexpected(std::move(stored).error());
    auto plain = decrypt_winzip_aes(*stored, aes_key_bytes(stat), *password);
    if (!plain) return unexpected(aes_error_text(plain.error()));
    auto bytes = stat.comp_method == ZIP_CM_STORE ? std::move(plain).value() : inflate_exactly(*plain, stat.size);
    if (!bytes) return bytes;
    if (bytes->size() != stat.size) return unexpected(std::string(zError(Z_DATA_ERROR)));
    // The first version of the format keeps the CRC as well; the second writes zero there.
    if ((stat.valid & ZIP_STAT_CRC) && stat.crc != 0 && crc32_z(0, bytes->data(), bytes->size()) != stat.crc) {
        return unexpected(std::string(zip_texts::kCrcMismatch));
    }
    return bytes;
}

// Whether the entries claim more bytes than the archive holds: each entry's data and the least
// its two headers take. Only entries that share bytes (or point past the archive) can, and sharing
// lets a small file inflate to many times the size of any honest one.
Result<void, std::string> check_entries_fit(zip_t* archive, std::uint64_t archive_bytes) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > static_cast<zip_int64_t>(kMaxArchiveEntries)) {
        return unexpected(std::string(zip_texts::kTooManyEntriesPrefix) + std::to_string(kMaxArchiveEntries) +
                          std::string(zip_texts::kEntriesUnit) + std::string(zip_texts::kLimitEnd));
    }
    std::uint64_t claimed = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat) != 0) continue;
        const std::uint64_t name = (stat.valid & ZIP_STAT_NAME) ? std::strlen(stat.name) : 0;
        const std::uint64_t data = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
        if (data > archive_bytes) return unexpected(invalid(zip_texts::kOverlappingEntries));
        claimed += data + kLeastHeaderBytes + 2 * name;
        if (claimed > archive_bytes) return unexpected(invalid(zip_texts::kOverlappingEntries));
    }
    return {};
}

}  // namespace

struct ZipEntryReader::State {
    zip_file_t* file = nullptr;          // inflated and checked by the library as it is read
    std::vector<std::uint8_t> decrypted;  // else the WinZip AES entry, decrypted and checked whole
    std::uint64_t size = 0;
    std::uint64_t delivered = 0;
    ~State() {
        if (file) zip_fclose(file);
    }
};

ZipEntryReader::ZipEntryReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
ZipEntryReader::ZipEntryReader(ZipEntryReader&&) noexcept = default;
ZipEntryReader& ZipEntryReader::operator=(ZipEntryReader&&) noexcept = default;
ZipEntryReader::~ZipEntryReader() = default;

std::uint64_t ZipEntryReader::size() const { return state_->size; }

Result<std::size_t, std::string> ZipEntryReader::read_some(std::span<std::uint8_t> out) {
    State& entry = *state_;
    if (!entry.file) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), entry.size - entry.delivered));
        if (count > 0) std::memcpy(out.data(), entry.decrypted.data() + entry.delivered, count);
        entry.delivered += count;
        return count;
    }
    if (entry.delivered == entry.size) {
        // The end, where the library checks the CRC. Data that goes on past the declared size is
        // refused, not cut short.
        std::uint8_t probe = 0;
        const zip_int64_t more = zip_fread(entry.file, &probe, 1);
        if (more < 0) return unexpected(std::string(zip_file_strerror(entry.file)));
        if (more > 0) return unexpected(std::string(zip_texts::kEntryLongerThanDeclared));
        return std::size_t{0};
    }
    const zip_int64_t got =
        zip_fread(entry.file, out.data(), std::min<std::uint64_t>(out.size(), entry.size - entry.delivered));
    if (got < 0) return unexpected(std::string(zip_file_strerror(entry.file)));
    if (got == 0) return unexpected(std::string(zip_texts::kEntryShorterThanDeclared));
    entry.delivered += static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got);
}

Result<std::size_t, std::string> ZipEntryReader::read(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        auto got = read_some(out.subspan(filled));
        if (!got) return got;
        if (*got == 0) break;
        filled += *got;
    }
    return filled;
}

Result<std::vector<std::uint8_t>, std::string> ZipEntryReader::read_to_end(std::vector<std::uint8_t> start) {
    State& entry = *state_;
    if (!entry.file) {  // decrypted whole, `start` included
        entry.delivered = entry.size;
        return std::move(entry.decrypted);
    }
    std::vector<std::uint8_t> bytes = std::move(start);
    // The declared size, which opening the entry bounded, is only reserved: pages are touched as
    // the data fills them, so a size that the data does not make costs nothing.
    bytes.reserve(static_cast<std::size_t>(entry.size));
    while (entry.delivered < entry.size) {
        const std::size_t filled = bytes.size();
        bytes.resize(filled + static_cast<std::size_t>(std::min(kPieceBytes, entry.size - entry.delivered)));
        auto got = read(std::span(bytes).subspan(filled));
        if (!got) return unexpected(std::move(got).error());
        bytes.resize(filled + *got);
    }
    std::uint8_t probe = 0;
    if (auto end = read(std::span(&probe, 1)); !end) return unexpected(std::move(end).error());
    return bytes;
}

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
        return unexpected(code == EISDIR ? os_error_text(code) : invalid(zip_texts::kNotARegularFile));
    }
    const auto archive_bytes = static_cast<std::uint64_t>(info.st_size);
    int error = 0;
    zip_t* archive = zip_fdopen(fd, 0, &error);
    if (!archive) {
        ::close(fd);
        return unexpected(open_error_text(error));
    }
    auto state = std::make_unique<State>();
    state->archive = archive;
    if (auto fits = check_entries_fit(archive, archive_bytes); !fits) return unexpected(std::move(fits).error());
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

Result<ZipEntryReader, std::string> ZipReader::open_entry(std::string_view name, const WipingBuffer* password,
                                                          std::uint64_t max_size, EntryContent content) const {
    zip_t* archive = state_->archive;
    const std::string entry_name(name);
    const zip_int64_t index = zip_name_locate(archive, entry_name.c_str(), 0);
    if (index < 0) return unexpected(std::string(zip_texts::kEntryNotFound));
    const auto entry = static_cast<zip_uint64_t>(index);

    zip_stat_t stat;
    if (zip_stat_index(archive, entry, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        return unexpected(entry_error_text(zip_get_error(archive)));
    }
    if (stat.size > max_size) return unexpected(entry_too_large(max_size));

    // Refused here rather than by the library, which leaks on that path.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE &&
        aes_key_bytes(stat) == 0 && !zip_encryption_method_supported(stat.encryption_method, 0)) {
        return unexpected(unsupported(zip_texts::kEncryptionNotSupported));
    }
    auto opened = std::make_unique<ZipEntryReader::State>();
    opened->size = stat.size;
    if (aes_key_bytes(stat) != 0) {
        if (!(stat.valid & ZIP_STAT_COMP_SIZE) || stat.comp_size > max_size + kMostAesOverheadBytes) {
            return unexpected(entry_too_large(max_size));
        }
        auto decrypted = read_aes_entry(archive, entry, stat, password, content);
        if (!decrypted) return unexpected(std::move(decrypted).error());
        opened->decrypted = std::move(decrypted).value();
        return ZipEntryReader(std::move(opened));
    }
    if (password && password->size() > 0) {
        WipingBuffer text(password->size() + 1);
        std::memcpy(text.data(), password->data(), password->size());
        opened->file = zip_fopen_index_encrypted(archive, entry, 0, reinterpret_cast<const char*>(text.data()));
    } else {
        opened->file = zip_fopen_index(archive, entry, 0);
    }
    if (!opened->file) return unexpected(entry_error_text(zip_get_error(archive)));
    if (auto ratio = check_inflate_ratio(stat, content); !ratio) return unexpected(std::move(ratio).error());
    return ZipEntryReader(std::move(opened));
}

Result<std::vector<std::uint8_t>, std::string> ZipReader::read(std::string_view name, const WipingBuffer* password,
                                                               std::uint64_t max_size, EntryContent content) const {
    auto entry = open_entry(name, password, max_size, content);
    if (!entry) return unexpected(std::move(entry).error());
    return entry->read_to_end();
}

std::optional<std::uint64_t> ZipReader::declared_size(std::string_view name) const {
    const std::string entry_name(name);
    const zip_int64_t index = zip_name_locate(state_->archive, entry_name.c_str(), 0);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(state_->archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE)) {
        return std::nullopt;
    }
    return stat.size;
}

}  // namespace zv::util
