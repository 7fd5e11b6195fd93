#include "util/zip_writer.hpp"

#include <zlib.h>

#include <algorithm>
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
constexpr std::uint32_t kDescriptorSignature = 0x08074b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t kVersionMadeBy = 0x033f;  // made on Unix by a ZIP 6.3 writer, as the archives always said
constexpr std::uint16_t kVersionDeflate = 20;
constexpr std::uint16_t kVersionZip64 = 45;
constexpr std::uint16_t kVersionAes = 51;
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagBestCompression = 0x0002;
constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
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
// The Zip64 extended information extra field.
constexpr std::uint16_t kZip64ExtraId = 0x0001;
// What AES adds to an entry's stored data: salt and password verifier before it, the code after.
constexpr std::uint64_t kAesOverheadBytes = 16 + 2 + kWinZipAesCodeBytes;
// The size of the Zip64 end of central directory record, counted after its signature and this field.
constexpr std::uint64_t kZip64EndRecordBytes = 44;
// An AES entry this short keeps its CRC out of the headers, as AE-2 asks, so it gives nothing away.
constexpr std::uint64_t kAesSmallestWithCrc = 20;
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMax16 = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t kOutputChunk = 1 << 16;

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

void put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    put32(out, static_cast<std::uint32_t>(v));
    put32(out, static_cast<std::uint32_t>(v >> 32));
}

// A size or offset that does not fit its classic 32-bit field: the field then holds its largest
// value, which readers take as "see the Zip64 extra field", so that value itself goes there too.
bool beyond32(std::uint64_t v) { return v >= kMax32; }

std::uint32_t clamp32(std::uint64_t v) { return static_cast<std::uint32_t>(std::min(v, kMax32)); }

// The value for a classic 32-bit field; one beyond it is queued for the Zip64 extra field.
std::uint32_t field32(std::uint64_t v, std::vector<std::uint64_t>& zip64) {
    if (beyond32(v)) zip64.push_back(v);
    return clamp32(v);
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
        ready = deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) ==
                Z_OK;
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
    return static_cast<std::uint32_t>(crc32_z(crc, bytes.data(), bytes.size()));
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
    if (auto written = write_all(fd_, bytes); !written) return unexpected(written.error().message());
    return {};
}

Result<void, std::string> FileZipSink::overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (auto written = write_all_at(fd_, bytes, offset); !written) return unexpected(written.error().message());
    return {};
}

Result<DeflatedEntry, std::string> deflate_zip_entry(std::span<const std::uint8_t> bytes) {
    DeflatedEntry entry{crc_of(0, bytes), bytes.size(), {}};
    // Room for what incompressible bytes become, so that the entry is not copied as it grows.
    entry.data.reserve(compressBound(bytes.size()));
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
    // The local header carries both sizes in a Zip64 extra field, chosen when the header is written
    // because it cannot grow later.
    bool zip64_local = false;
};

struct OpenEntry {
    EntryRecord record;
    std::size_t header_bytes = 0;  // of the local header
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
        if (auto appended = sink.append(bytes); !appended) return appended;
        written += bytes.size();
        return {};
    }

    // The CRC as the headers give it: AES keeps the CRC of small entries out of them.
    std::uint32_t stated_crc(const EntryRecord& entry) const {
        return encrypting() && entry.size < kAesSmallestWithCrc ? 0 : entry.crc;
    }

    std::vector<std::uint8_t> header(const EntryRecord& entry, bool central) const {
        // Sizes are those of the stored data. A local header whose entry ends with a data descriptor
        // leaves CRC and sizes to it; one with a Zip64 extra field gives both sizes there.
        const bool descriptor = (entry.flags & kFlagDataDescriptor) != 0;
        std::vector<std::uint64_t> zip64;
        std::uint32_t compressed = 0;
        std::uint32_t size = 0;
        std::uint32_t offset = 0;
        if (central) {
            size = field32(entry.size, zip64);
            compressed = field32(entry.compressed, zip64);
            offset = field32(entry.offset, zip64);
        } else if (entry.zip64_local) {
            zip64 = {entry.size, entry.compressed};
            size = compressed = static_cast<std::uint32_t>(kMax32);
        } else if (!descriptor) {
            size = static_cast<std::uint32_t>(entry.size);
            compressed = static_cast<std::uint32_t>(entry.compressed);
        }
        const bool zip64_entry = entry.zip64_local || descriptor || beyond32(entry.offset);
        const std::size_t zip64_bytes = zip64.empty() ? 0 : 4 + 8 * zip64.size();
        std::vector<std::uint8_t> out;
        put32(out, central ? kCentralHeaderSignature : kLocalHeaderSignature);
        if (central) put16(out, kVersionMadeBy);
        put16(out, encrypting() ? kVersionAes : zip64_entry ? kVersionZip64 : kVersionDeflate);
        put16(out, entry.flags);
        put16(out, encrypting() ? kMethodAes : kMethodDeflate);
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, descriptor && !central ? 0 : stated_crc(entry));
        put32(out, compressed);
        put32(out, size);
        put16(out, static_cast<std::uint16_t>(entry.name.size()));
        put16(out, static_cast<std::uint16_t>(zip64_bytes + (encrypting() ? sizeof kAesExtra : 0)));
        if (central) {
            put16(out, 0);  // comment
            put16(out, 0);  // disk
            put16(out, 0);  // internal attributes
            put32(out, kFileAttributes);
            put32(out, offset);
        }
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        if (!zip64.empty()) {
            put16(out, kZip64ExtraId);
            put16(out, static_cast<std::uint16_t>(8 * zip64.size()));
            for (const auto value : zip64) put64(out, value);
        }
        if (encrypting()) out.insert(out.end(), std::begin(kAesExtra), std::end(kAesExtra));
        return out;
    }

    // Whether an entry of this many stored bytes (compressed, before encryption) needs its sizes
    // in a Zip64 extra field of the local header.
    bool needs_zip64_local(std::uint64_t size, std::uint64_t stored_bound) const {
        return beyond32(size) || beyond32(stored_bound + (encrypting() ? kAesOverheadBytes : 0));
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
    // `zip64_local` when the entry's sizes are known (or bounded) beforehand to need it.
    Result<std::unique_ptr<OpenEntry>, std::string> begin(std::string name, bool zip64_local) {
        auto entry = std::make_unique<OpenEntry>();
        entry->record.zip64_local = zip64_local;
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
        const auto local_header = header(entry->record, false);
        entry->header_bytes = local_header.size();
        if (auto appended = append(local_header); !appended) return unexpected(appended.error());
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
        record.compressed = written - record.offset - entry.header_bytes;
        if ((beyond32(record.size) || beyond32(record.compressed)) && !record.zip64_local) {
            // The entry outgrew its local header, written before its size was known and without
            // room for 64-bit sizes: the header now says they follow the data, in a data
            // descriptor of the Zip64 form.
            record.flags |= kFlagDataDescriptor;
            std::vector<std::uint8_t> descriptor;
            put32(descriptor, kDescriptorSignature);
            put32(descriptor, stated_crc(record));
            put64(descriptor, record.compressed);
            put64(descriptor, record.size);
            if (auto appended = append(descriptor); !appended) return appended;
        }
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
    Result<void, std::string> with_new_entry(std::string_view name, bool zip64_local, Fill&& fill) {
        auto checked = entry_name(name);
        if (!checked) return unexpected(std::move(checked).error());
        return guarded([&]() -> Result<void, std::string> {
            auto entry = begin(std::move(checked).value(), zip64_local);
            if (!entry) return unexpected(std::move(entry).error());
            return fill(std::move(entry).value());
        });
    }

    Result<void, std::string> open_streamed(std::string_view name, bool zip64_local) {
        return with_new_entry(name, zip64_local, [&](std::unique_ptr<OpenEntry> entry) -> Result<void, std::string> {
            if (!entry->deflater.start()) return unexpected(std::string(zip_texts::kCompressionFailed));
            open = std::move(entry);
            return {};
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
    State& s = *state_;
    const bool zip64_local = s.needs_zip64_local(bytes.size(), compressBound(bytes.size()));
    if (auto opened = s.open_streamed(name, zip64_local); !opened) return opened;
    if (auto written = write(bytes); !written) return written;
    return close_entry();
}

Result<void, std::string> ZipWriter::add(std::string_view name, std::string_view text) {
    return add(name, bytes_of(text));
}

Result<void, std::string> ZipWriter::add(std::string_view name, const DeflatedEntry& deflated) {
    State& s = *state_;
    const bool zip64_local = s.needs_zip64_local(deflated.size, deflated.data.size());
    return s.with_new_entry(name, zip64_local, [&](std::unique_ptr<OpenEntry> entry) -> Result<void, std::string> {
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

Result<void, std::string> ZipWriter::open_entry(std::string_view name) { return state_->open_streamed(name, false); }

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
        const std::uint64_t count = s.entries.size();
        const std::uint64_t headers = directory.size();
        if (count > kMax16 || beyond32(headers) || beyond32(directory_offset)) {
            // The Zip64 end record and its locator hold what the classic end record cannot.
            const std::uint64_t record_offset = directory_offset + headers;
            put32(directory, kZip64EndSignature);
            put64(directory, kZip64EndRecordBytes);
            put16(directory, kVersionMadeBy);
            put16(directory, kVersionZip64);
            put32(directory, 0);  // this disk
            put32(directory, 0);  // the directory's disk
            put64(directory, count);
            put64(directory, count);
            put64(directory, headers);
            put64(directory, directory_offset);
            put32(directory, kZip64LocatorSignature);
            put32(directory, 0);  // the Zip64 end record's disk
            put64(directory, record_offset);
            put32(directory, 1);  // disks
        }
        put32(directory, kEndSignature);
        put16(directory, 0);  // this disk
        put16(directory, 0);  // the directory's disk
        put16(directory, static_cast<std::uint16_t>(std::min(count, kMax16)));
        put16(directory, static_cast<std::uint16_t>(std::min(count, kMax16)));
        put32(directory, clamp32(headers));
        put32(directory, clamp32(directory_offset));
        put16(directory, 0);  // comment
        return s.append(directory);
    });
}

}  // namespace zv::util
