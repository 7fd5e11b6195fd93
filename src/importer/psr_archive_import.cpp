#include "importer/psr_archive_import.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "importer/file_name.hpp"
#include "importer/import_texts.hpp"
#include "importer/imported_guide.hpp"
#include "importer/picture_capture.hpp"
#include "importer/psr_mht.hpp"
#include "util/ascii.hpp"
#include "util/os_error_text.hpp"
#include "util/read_file.hpp"
#include "util/unicode_text.hpp"
#include "util/zip_reader.hpp"
#include "util/zip_texts.hpp"

namespace zv::importer {
namespace {

// A document holds every screenshot of its recording in Base64; a larger one is refused unread.
constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t{1} << 30;

enum class SourceKind { Archive, Document };

std::optional<SourceKind> source_kind(const std::filesystem::path& path) {
    const auto extension = file_extension(path);
    if (!extension) return std::nullopt;
    const std::string lower = util::ascii_lowercase(*extension);
    if (lower == "zip") return SourceKind::Archive;
    if (lower == "mht" || lower == "mhtml") return SourceKind::Document;
    return std::nullopt;
}

bool names_document(const std::string& entry_name) {
    const std::string lower = util::ascii_lowercase(entry_name);
    return lower.ends_with(".mht") || lower.ends_with(".mhtml");
}

// Entries that need a password, or a method this reader lacks, cannot be opened at all.
bool cannot_be_opened(const std::string& error) {
    return error.ends_with(util::zip_texts::kPasswordRequired) ||
           error.ends_with(util::zip_texts::kEncryptionNotSupported) ||
           error.ends_with(util::zip_texts::kCompressionNotSupported);
}

Result<std::string, ImportError> utf8_text(const std::vector<std::uint8_t>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    if (!util::is_valid_utf8(text)) return unexpected(ImportError::failed(std::string(texts::kNotUtf8)));
    return text;
}

// The first entry, in directory order, whose name ends in ".mht" or ".mhtml" and that opens without
// a password; entries in folders count.
Result<std::string, ImportError> read_archived_document(const std::filesystem::path& path) {
    auto archive = util::ZipReader::open(path);
    if (!archive) return unexpected(ImportError::failed(std::move(archive).error()));
    for (const auto& name : archive->entry_names()) {
        if (!names_document(name)) continue;
        auto bytes = archive->read(name, nullptr, kMaxDocumentBytes);
        if (!bytes && cannot_be_opened(bytes.error())) continue;
        if (!bytes) return unexpected(ImportError::failed(std::move(bytes).error()));
        return utf8_text(*bytes);
    }
    return unexpected(ImportError::failed(make_missing_mht_error()));
}

Result<std::string, ImportError> read_document(const std::filesystem::path& path, SourceKind kind) {
    if (kind == SourceKind::Archive) return read_archived_document(path);
    auto bytes = util::read_file(path, kMaxDocumentBytes);
    if (!bytes) return unexpected(ImportError::failed(convert_io_error_to_string(bytes.error())));
    return utf8_text(*bytes);
}

Result<PsrDocument, ImportError> read_recording(const std::filesystem::path& path, SourceKind kind) {
    auto text = read_document(path, kind);
    if (!text) return unexpected(std::move(text).error());
    return parse_psr_mht(*text);
}

// One step to make: its sentence and the picture of its capture, if any.
struct PlannedStep {
    std::string sentence;
    const std::vector<std::uint8_t>* picture;
};

std::string numbered_step(std::size_t number) { return std::string(texts::kPsrStepPrefix) + std::to_string(number); }

// A screenshot named by an action: the picture part whose location, or its last path component,
// is that file name (names compared as the recorder's file system does, without case).
const std::vector<std::uint8_t>* picture_named(const std::vector<PsrPicture>& pictures, const std::string& file) {
    if (file.empty()) return nullptr;
    const auto found = std::ranges::find_if(pictures, [&](const PsrPicture& picture) {
        const auto slash = picture.location.find_last_of("/\\");
        const std::string_view name = std::string_view(picture.location).substr(slash == std::string::npos ? 0 : slash + 1);
        return util::equals_ignoring_ascii_case(name, file);
    });
    return found == pictures.end() ? nullptr : &found->bytes;
}

std::vector<PlannedStep> steps_from_actions(const PsrDocument& document) {
    std::vector<PlannedStep> steps;
    for (const auto& action : document.recorded_actions) {
        const std::string sentence = action.description.empty() ? numbered_step(steps.size() + 1) : action.description;
        steps.push_back({sentence, picture_named(document.pictures, action.screenshot_file)});
    }
    return steps;
}

// Without the recorder's report, texts and pictures are paired by position alone.
std::vector<PlannedStep> steps_by_position(const PsrDocument& document) {
    const std::size_t count = std::max(document.step_texts.size(), document.pictures.size());
    std::vector<PlannedStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        steps.push_back({i < document.step_texts.size() ? document.step_texts[i] : numbered_step(i + 1),
                         i < document.pictures.size() ? &document.pictures[i].bytes : nullptr});
    }
    return steps;
}

// A picture that cannot be decoded leaves its step without a capture; one that cannot be stored
// fails the import, so no stored guide names a picture the vault does not hold.
Result<std::optional<model::CaptureItem>, ImportError> capture_of(const std::vector<std::uint8_t>* picture,
                                                                  const storage::OpenVault& vault) {
    if (!picture) return std::optional<model::CaptureItem>();
    auto capture = store_picture_as_capture(step_recorder_import(), *picture, vault);
    if (capture) return std::optional<model::CaptureItem>(std::move(capture).value());
    if (capture.error().kind == PictureError::Kind::Vault) {
        return unexpected(ImportError::failed(std::move(capture).error().message));
    }
    return std::optional<model::CaptureItem>();
}

}  // namespace

std::string make_missing_mht_error() { return std::string(texts::kMissingMhtEntry); }

std::string convert_io_error_to_string(const std::error_code& error) { return util::os_error_text(error); }

Result<model::GuideDocument, ImportError> import_psr_archive(const std::filesystem::path& path,
                                                             const std::string& language,
                                                             const storage::OpenVault& vault,
                                                             const platform::Clock& clock) {
    const auto kind = source_kind(path);
    if (!kind) return unexpected(ImportError::unsupported_format());
    const auto document = read_recording(path, *kind);
    if (!document) return unexpected(document.error());
    const auto planned =
        document->recorded_actions.empty() ? steps_by_position(*document) : steps_from_actions(*document);
    if (planned.empty()) return unexpected(ImportError::failed(std::string(texts::kNoValidSteps)));

    const std::string import_time = platform::format_rfc3339_utc(clock.now());
    std::vector<model::GuideItem> steps;
    for (const auto& [sentence, picture] : planned) {
        auto capture = capture_of(picture, vault);
        if (!capture) return unexpected(std::move(capture).error());
        auto step = new_imported_step(step_recorder_import(), language, sentence, import_time, std::move(*capture));
        if (!step) return unexpected(ImportError::failed(std::string(texts::kRandomUnavailable)));
        steps.push_back({std::move(*step)});
    }
    const std::string title = file_stem(path).value_or(std::string(texts::kDefaultPsrTitle));
    return store_imported_guide(step_recorder_import(), language, title, import_time, std::move(steps), vault, clock);
}

}  // namespace zv::importer
