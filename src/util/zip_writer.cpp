#include "util/zip_writer.hpp"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_set>

#include "util/file_descriptor.hpp"
#include "util/positioned_io.hpp"
#include "util/winzip_aes.hpp"
#include "util/zip_texts.hpp"

namespace zv::util {
namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint16_t kVersionMadeBy = 0x033f;  // made on Unix by a ZIP 6.3 writer, as the archives always said
constexpr std::uint16_t kVersionDeflate = 20;
constexpr std::uint16_t kVersionAes = 51;
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagBestCompression = 0x0002;
constexpr std::uint16_t kFlagUtf8Name = 0x0800;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kMethodAes = 99;
// DOS date of 1980-01-01 (year 0, month 1, day 1) and time 00:00:00.
constexpr std::uint16_t kDosDate = 0x0021;
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint32_t kFileAttributes = 0100666u << 16;  // a regular file, rw-rw-rw-
// The AES extra field: vendor version AE-2, "AE", AES-256, the compression inside.
constexpr std::uint16_t kAesExtraId = 0x9901;
constexpr std::uint8_t kAesExtra[] = {0x01, 0x99, 0x07, 0x00, 0x02, 0x00, 'A', 'E', 0x03, kMethodDeflate, 0x00};
// An AES entry this short keeps its CRC out of the headers, as AE-2 asks, so it gives nothing away.
constexpr std::uint64_t kAesSmallestWithCrc = 20;
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kLocalHeaderBytes = 30;
constexpr std::size_t kOutputChunk = 1 << 16;

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

enum class NameKind { Ascii, Utf8, Invalid };

// Names without control characters are plain; any other byte must begin a UTF-8 sequence whose
// continuation bytes follow, and the name is then marked as UTF-8.
NameKind name_kind(std::string_view name) {
    NameKind kind = NameKind::Ascii;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(name[i]);
        if ((c > 31 && c < 128) || c == '\r' || c == '\n' || c == '\t') continue;
        std::size_t following = 0;
        if ((c & 0xe0) == 0xc0) {
            following = 1;
        } else if ((c & 0xf0) == 0xe0) {
            following = 2;
        } else if ((c & 0xf8) == 0xf0) {
            following = 3;
        } else {
            return NameKind::Invalid;
        }
        for (std::size_t j = 1; j <= following; ++j) {
            if (i + j >= name.size() || (static_cast<std::uint8_t>(name[i + j]) & 0xc0) != 0x80) {
                return NameKind::Invalid;
            }
        }
        i += following;
        kind = NameKind::Utf8;
    }
    return kind;
}

struct Deflater {
    z_stream stream{};
    bool ready = false;

    bool start() {
        ready = deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL,
                             Z_DEFAULT_STRATEGY) == Z_OK;
        return ready;
    }
    // Compresses `input` (all of it, and the end of the stream when `last`), handing each filled
    // piece of output to `emit`.
    template <typename Emit>
    bool run(std::span<const std::uint8_t> input, bool last, Emit&& emit) {
        std::vector<std::uint8_t> out(kOutputChunk);
        stream.next_in = const_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(input.size());
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        for (;;) {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            const int status = deflate(&stream, flush);
            if (status == Z_STREAM_ERROR) return false;
            const std::size_t produced = out.size() - stream.avail_out;
            if (produced > 0 && !emit(std::span<std::uint8_t>(out.data(), produced))) return false;
            if (last ? status == Z_STREAM_END : (stream.avail_in == 0 && stream.avail_out != 0)) return true;
        }
    }
    ~Deflater() {
        if (ready) deflateEnd(&stream);
    }
};

// Compresses `input` in pieces no larger than zlib's counters take.
template <typename Emit>
bool deflate_all(Deflater& deflater, std::span<const std::uint8_t> input, bool last, Emit&& emit) {
    constexpr std::size_t kMaxPiece = 1u << 30;
    do {
        const auto piece = input.first(std::min(input.size(), kMaxPiece));
        input = input.subspan(piece.size());
        if (!deflater.run(piece, last && input.empty(), emit)) return false;
    } while (!input.empty());
    return true;
}

std::uint32_t crc_of(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const auto piece = bytes.first(std::min<std::size_t>(bytes.size(), 1u << 30));
        crc = static_cast<std::uint32_t>(::crc32(crc, piece.data(), static_cast<uInt>(piece.size())));
        bytes = bytes.subspan(piece.size());
    }
    return crc;
}

}  // namespace

Result<void, std::string> MemoryZipSink::append(std::span<const std::uint8_t> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return {};
}

Result<void, std::string> MemoryZipSink::overwrite(std::uint64_t offset, std::span<const std::uint8_t> more) {
    std::copy(more.begin(), more.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return {};
}

Result<void, std::string> FileZipSink::append(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return unexpected(last_system_error().message());
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return {};
}

Result<void, std::string> FileZipSink::overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (auto written = write_all_at(fd_, bytes, offset); !written) return unexpected(written.error().message());
    return {};
}

Result<DeflatedEntry, std::string> deflate_zip_entry(std::span<const std::uint8_t> bytes) {
    DeflatedEntry entry{crc_of(0, bytes), bytes.size(), {}};
    Deflater deflater;
    const bool done = deflater.start() && deflate_all(deflater, bytes, true, [&](std::span<std::uint8_t> piece) {
        entry.data.insert(entry.data.end(), piece.begin(), piece.end());
        return true;
    });
    if (!done) return unexpected(std::string(zip_texts::kCompressionFailed));
    return entry;
}

// One entry as the headers describe it.
struct EntryRecord {
    std::string name;
    std::uint16_t flags = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressed = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

struct OpenEntry {
    EntryRecord record;
    Deflater deflater;
    std::optional<WinZipAesEncryption> encryption;
};

struct ZipWriter::State {
    explicit State(ZipSink& target) : sink(target) {}

    ZipSink& sink;
    WipingBuffer password;  // empty when not encrypting
    std::uint64_t written = 0;
    std::vector<EntryRecord> entries;
    std::unordered_set<std::string> names;
    std::unique_ptr<OpenEntry> open;
    bool failed = false;

    bool encrypting() const { return password.size() > 0; }

    Result<void, std::string> append(std::span<const std::uint8_t> bytes) {
        if (written + bytes.size() > kMax32) return unexpected(std::string(zip_texts::kArchiveTooLarge));
        if (auto appended = sink.append(bytes); !appended) return appended;
        written += bytes.size();
        return {};
    }

    std::vector<std::uint8_t> header(const EntryRecord& entry, bool central) const {
        // AES keeps the CRC of small entries out of the headers; the sizes are those of the archive.
        const std::uint32_t crc = encrypting() && entry.size < kAesSmallestWithCrc ? 0 : entry.crc;
        std::vector<std::uint8_t> out;
        put32(out, central ? kCentralHeaderSignature : kLocalHeaderSignature);
        if (central) put16(out, kVersionMadeBy);
        put16(out, encrypting() ? kVersionAes : kVersionDeflate);
        put16(out, entry.flags);
        put16(out, encrypting() ? kMethodAes : kMethodDeflate);
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, crc);
        put32(out, static_cast<std::uint32_t>(entry.compressed));
        put32(out, static_cast<std::uint32_t>(entry.size));
        put16(out, static_cast<std::uint16_t>(entry.name.size()));
        put16(out, encrypting() ? sizeof kAesExtra : 0);
        if (central) {
            put16(out, 0);  // comment
            put16(out, 0);  // disk
            put16(out, 0);  // internal attributes
            put32(out, kFileAttributes);
            put32(out, static_cast<std::uint32_t>(entry.offset));
        }
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        if (encrypting()) out.insert(out.end(), std::begin(kAesExtra), std::end(kAesExtra));
        return out;
    }

    // The name an entry may be added under (it ends at its first NUL, as a C string would); a
    // refused name leaves the archive as it was.
    Result<std::string, std::string> entry_name(std::string_view given_name) const {
        if (failed) return unexpected(std::string(zip_texts::kWriterFailed));
        if (open) return unexpected(std::string(zip_texts::kEntryStillOpen));
        std::string name(given_name.substr(0, given_name.find('\0')));
        if (name_kind(name) == NameKind::Invalid || name.size() > 0xffff) {
            return unexpected(std::string(zip_texts::kInvalidEntryName));
        }
        if (names.contains(name)) return unexpected(std::string(zip_texts::kEntryExists));
        return name;
    }

    // Writes the header of an entry under a name entry_name gave, to be completed after its data.
    Result<std::unique_ptr<OpenEntry>, std::string> begin(std::string name) {
        auto entry = std::make_unique<OpenEntry>();
        entry->record.flags = kFlagBestCompression;
        if (name_kind(name) == NameKind::Utf8) entry->record.flags |= kFlagUtf8Name;
        entry->record.name = std::move(name);
        if (encrypting()) entry->record.flags |= kFlagEncrypted;
        entry->record.offset = written;
        if (encrypting()) {
            auto encryption = WinZipAesEncryption::start(password.span());
            if (!encryption) return unexpected(std::string(zip_texts::kEncryptionFailed));
            entry->encryption.emplace(std::move(encryption).value());
        }
        names.insert(entry->record.name);
        if (auto appended = append(header(entry->record, false)); !appended) return unexpected(appended.error());
        if (entry->encryption) {
            if (auto appended = append(entry->encryption->header()); !appended) return unexpected(appended.error());
        }
        return entry;
    }

    // Encrypts (when asked to) and appends a piece of the entry's stored data.
    Result<void, std::string> data(OpenEntry& entry, std::span<std::uint8_t> piece) {
        if (entry.encryption && !entry.encryption->encrypt(piece)) {
            return unexpected(std::string(zip_texts::kEncryptionFailed));
        }
        return append(piece);
    }

    Result<void, std::string> end(OpenEntry& entry) {
        if (entry.encryption) {
            auto code = entry.encryption->finish();
            if (!code) return unexpected(std::string(zip_texts::kEncryptionFailed));
            if (auto appended = append(*code); !appended) return appended;
        }
        auto& record = entry.record;
        if (record.size > kMax32) return unexpected(std::string(zip_texts::kArchiveTooLarge));
        record.compressed = written - record.offset - kLocalHeaderBytes - record.name.size() -
                            (encrypting() ? sizeof kAesExtra : 0);
        if (auto completed = sink.overwrite(record.offset, header(record, false)); !completed) return completed;
        entries.push_back(std::move(record));
        return {};
    }

    template <typename Step>
    Result<void, std::string> guarded(Step&& step) {
        auto done = step();
        if (!done) failed = true;
        return done;
    }

    // Checks the name and writes the entry's header, then hands the open entry to `fill`.
    template <typename Fill>
    Result<void, std::string> with_new_entry(std::string_view name, Fill&& fill) {
        auto checked = entry_name(name);
        if (!checked) return unexpected(std::move(checked).error());
        return guarded([&]() -> Result<void, std::string> {
            auto entry = begin(std::move(checked).value());
            if (!entry) return unexpected(std::move(entry).error());
            return fill(std::move(entry).value());
        });
    }
};

ZipWriter::ZipWriter(ZipSink& sink, const WipingBuffer* password) : state_(std::make_unique<State>(sink)) {
    if (password) {
        const auto bytes = password->span();
        state_->password = WipingBuffer(bytes.first(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin()));
    }
}
ZipWriter::ZipWriter(ZipWriter&&) noexcept = default;
ZipWriter& ZipWriter::operator=(ZipWriter&&) noexcept = default;
ZipWriter::~ZipWriter() = default;

Result<void, std::string> ZipWriter::add(std::string_view name, std::span<const std::uint8_t> bytes) {
    if (auto opened = open_entry(name); !opened) return opened;
    if (auto written = write(bytes); !written) return written;
    return close_entry();
}

Result<void, std::string> ZipWriter::add(std::string_view name, std::string_view text) {
    return add(name, bytes_of(text));
}

Result<void, std::string> ZipWriter::add(std::string_view name, const DeflatedEntry& deflated) {
    State& s = *state_;
    return s.with_new_entry(name, [&](std::unique_ptr<OpenEntry> entry) -> Result<void, std::string> {
        entry->record.crc = deflated.crc;
        entry->record.size = deflated.size;
        std::vector<std::uint8_t> buffer;
        for (std::size_t at = 0; at < deflated.data.size(); at += kOutputChunk) {
            const auto piece = std::span(deflated.data).subspan(at, std::min(kOutputChunk, deflated.data.size() - at));
            buffer.assign(piece.begin(), piece.end());
            if (auto appended = s.data(*entry, buffer); !appended) return appended;
        }
        return s.end(*entry);
    });
}

Result<void, std::string> ZipWriter::open_entry(std::string_view name) {
    State& s = *state_;
    return s.with_new_entry(name, [&](std::unique_ptr<OpenEntry> entry) -> Result<void, std::string> {
        if (!entry->deflater.start()) return unexpected(std::string(zip_texts::kCompressionFailed));
        s.open = std::move(entry);
        return {};
    });
}

Result<void, std::string> ZipWriter::write(std::span<const std::uint8_t> piece) {
    State& s = *state_;
    return s.guarded([&]() -> Result<void, std::string> {
        if (!s.open) return unexpected(std::string(zip_texts::kNoEntryOpen));
        OpenEntry& entry = *s.open;
        entry.record.crc = crc_of(entry.record.crc, piece);
        entry.record.size += piece.size();
        Result<void, std::string> appended;
        const bool done = deflate_all(entry.deflater, piece, false, [&](std::span<std::uint8_t> out) {
            appended = s.data(entry, out);
            return bool(appended);
        });
        if (!appended) return appended;
        if (!done) return unexpected(std::string(zip_texts::kCompressionFailed));
        return {};
    });
}

Result<void, std::string> ZipWriter::write(std::string_view piece) { return write(bytes_of(piece)); }

Result<void, std::string> ZipWriter::close_entry() {
    State& s = *state_;
    return s.guarded([&]() -> Result<void, std::string> {
        if (!s.open) return unexpected(std::string(zip_texts::kNoEntryOpen));
        const auto entry = std::move(s.open);
        Result<void, std::string> appended;
        const bool done = deflate_all(entry->deflater, {}, true, [&](std::span<std::uint8_t> out) {
            appended = s.data(*entry, out);
            return bool(appended);
        });
        if (!appended) return appended;
        if (!done) return unexpected(std::string(zip_texts::kCompressionFailed));
        return s.end(*entry);
    });
}

Result<void, std::string> ZipWriter::finish() {
    State& s = *state_;
    return s.guarded([&]() -> Result<void, std::string> {
        if (s.failed) return unexpected(std::string(zip_texts::kWriterFailed));
        if (s.open) return unexpected(std::string(zip_texts::kEntryStillOpen));
        const std::uint64_t directory_offset = s.written;
        std::vector<std::uint8_t> directory;
        for (const auto& entry : s.entries) {
            const auto header = s.header(entry, true);
            directory.insert(directory.end(), header.begin(), header.end());
        }
        if (s.entries.size() > 0xffff) return unexpected(std::string(zip_texts::kArchiveTooLarge));
        const auto count = static_cast<std::uint16_t>(s.entries.size());
        const auto headers = static_cast<std::uint32_t>(directory.size());
        put32(directory, kEndSignature);
        put16(directory, 0);  // this disk
        put16(directory, 0);  // the directory's disk
        put16(directory, count);
        put16(directory, count);
        put32(directory, headers);
        put32(directory, static_cast<std::uint32_t>(directory_offset));
        put16(directory, 0);  // comment
        return s.append(directory);
    });
}

}  // namespace zv::util
