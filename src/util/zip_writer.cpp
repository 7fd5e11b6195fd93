#include "util/zip_writer.hpp"

#include <zip.h>

#include <cstring>
#include <deque>

namespace zv::util {
namespace {

// DOS date of 1980-01-01 (year 0, month 1, day 1) and time 00:00:00.
constexpr zip_uint16_t kDosDate = 0x0021;
constexpr zip_uint16_t kDosTime = 0;

// An archive without entries: only the end-of-central-directory record.
std::vector<std::uint8_t> empty_archive() {
    std::vector<std::uint8_t> bytes(22, 0);
    bytes[0] = 'P';
    bytes[1] = 'K';
    bytes[2] = 5;
    bytes[3] = 6;
    return bytes;
}

std::string error_text(zip_error_t* error) { return zip_error_strerror(error); }

}  // namespace

struct ZipWriter::State {
    zip_source_t* target = nullptr;  // the archive's bytes in memory
    zip_t* archive = nullptr;
    WipingBuffer password;  // NUL-terminated for the library; empty when not encrypting
    std::deque<std::vector<std::uint8_t>> contents;  // read by the library only when finishing
    bool has_entries = false;

    ~State() {
        if (archive) zip_discard(archive);
        if (target) zip_source_free(target);
    }
};

ZipWriter::ZipWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
ZipWriter::ZipWriter(ZipWriter&&) noexcept = default;
ZipWriter& ZipWriter::operator=(ZipWriter&&) noexcept = default;
ZipWriter::~ZipWriter() = default;

Result<ZipWriter, std::string> ZipWriter::create(const WipingBuffer* password) {
    auto state = std::make_unique<State>();
    zip_error_t error;
    zip_error_init(&error);
    state->target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!state->target) {
        std::string text = error_text(&error);
        zip_error_fini(&error);
        return unexpected(std::move(text));
    }
    zip_source_keep(state->target);  // the archive releases its reference when it closes
    state->archive = zip_open_from_source(state->target, ZIP_TRUNCATE, &error);
    if (!state->archive) {
        std::string text = error_text(&error);
        zip_error_fini(&error);
        return unexpected(std::move(text));
    }
    zip_error_fini(&error);
    if (password) {
        state->password = WipingBuffer(password->size() + 1);
        std::memcpy(state->password.data(), password->data(), password->size());
    }
    return ZipWriter(std::move(state));
}

Result<void, std::string> ZipWriter::add(std::string_view name, std::vector<std::uint8_t> bytes) {
    State& s = *state_;
    auto& content = s.contents.emplace_back(std::move(bytes));
    zip_source_t* source = zip_source_buffer(s.archive, content.data(), content.size(), 0);
    if (!source) return unexpected(std::string(zip_strerror(s.archive)));
    const std::string entry_name(name);
    const zip_int64_t index = zip_file_add(s.archive, entry_name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        s.contents.pop_back();
        return unexpected(std::string(zip_strerror(s.archive)));
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(s.archive, entry, ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_dostime(s.archive, entry, kDosTime, kDosDate, 0) != 0 ||
        (s.password.size() > 0 &&
         zip_file_set_encryption(s.archive, entry, ZIP_EM_AES_256,
                                 reinterpret_cast<const char*>(s.password.data())) != 0)) {
        return unexpected(std::string(zip_strerror(s.archive)));
    }
    s.has_entries = true;
    return {};
}

Result<void, std::string> ZipWriter::add(std::string_view name, std::string_view text) {
    return add(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

Result<std::vector<std::uint8_t>, std::string> ZipWriter::finish() {
    State& s = *state_;
    if (!s.has_entries) return empty_archive();
    if (zip_close(s.archive) != 0) return unexpected(std::string(zip_strerror(s.archive)));
    s.archive = nullptr;

    zip_stat_t stat;
    if (zip_source_open(s.target) != 0 || zip_source_stat(s.target, &stat) != 0) {
        return unexpected(error_text(zip_source_error(s.target)));
    }
    std::vector<std::uint8_t> bytes(stat.size);
    const zip_int64_t read = zip_source_read(s.target, bytes.data(), bytes.size());
    zip_source_close(s.target);
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
        return unexpected(error_text(zip_source_error(s.target)));
    }
    return bytes;
}

}  // namespace zv::util
