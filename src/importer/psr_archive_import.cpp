#include "importer/psr_archive_import.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "image/image_codec.hpp"
#include "importer/file_name.hpp"
#include "importer/import_texts.hpp"
#include "importer/imported_guide.hpp"
#include "importer/picture_capture.hpp"
#include "importer/psr_mht.hpp"
#include "importer/too_large.hpp"
#include "util/allocator_hold.hpp"
#include "util/ascii.hpp"
#include "util/os_error_text.hpp"
#include "util/read_file.hpp"
#include "util/sha256.hpp"
#include "util/text_bytes.hpp"
#include "util/zip_reader.hpp"
#include "util/zip_texts.hpp"

namespace zv::importer {
namespace {

// A document holds every screenshot of its recording in Base64; a larger one is refused unread. It is
// text, which may compress a thousandfold (a flat screenshot in Base64), so inside a ZIP file it is
// bounded by this size and by what the reader holds of it, not by how far it inflates.
constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t{1} << 30;

std::string too_many_steps(std::size_t count) {
    return std::string(texts::kTooManyStepsPrefix) + std::to_string(count) + std::string(texts::kTooManyStepsMiddle) +
           std::to_string(kMaxRecordedSteps) + std::string(texts::kTooManyStepsEnd);
}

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

// How much of the document is read at a time.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

std::string document_too_large(std::string_view name) {
    return too_large(texts::kRecordingFileTooLarge, name, texts::kFileLimit, kMaxDocumentBytes);
}

// The document that `reader` took piece by piece.
Result<PsrDocument, ImportError> document_read(PsrMhtReader& reader) {
    auto document = reader.finish();
    if (!document) return unexpected(ImportError::failed(std::move(document).error()));
    return std::move(document).value();
}

// The pictures of the document as their parts end: each distinct picture (told apart by its bytes)
// is counted against what one import decodes, by what its header declares, and decoded; it is kept
// in the spool when it decodes. A part that does not decode costs no room on the disk once it ended,
// and one that repeats a picture before it shares that picture's file: the spool holds the pictures
// kept and the part being read.
class RecordingPictures {
public:
    Result<std::optional<SpooledPicture>, std::string> settle(PictureSpool& spool, const SpooledPicture& part) {
        auto bytes = spool.read(part);
        if (!bytes) return unexpected(std::move(bytes).error());
        std::optional<SpooledPicture> kept;
        // One whose header does not read would fail to decode at once.
        if (image::read_image_size(*bytes)) {
            auto [known, fresh] = kept_.try_emplace(util::sha256_hex(*bytes));
            if (!fresh) {
                kept = known->second;
            } else if (!budget_.take(*bytes)) {
                return unexpected(too_large(texts::kRecordingPicturesTooLarge, {}, texts::kDecodedPicturesLimit,
                                            kMaxDecodedImportBytes));
            } else if (image::decode_image(*bytes)) {
                return known->second = part;
            }
        }
        spool.drop_last(part);
        return kept;
    }

    PsrMhtReader::PictureSettling settling() {
        return [this](PictureSpool& spool, const SpooledPicture& part) { return settle(spool, part); };
    }

private:
    DecodeBudget budget_;
    // By the SHA-256 of a part: where it is kept, none when it did not decode.
    std::unordered_map<std::string, std::optional<SpooledPicture>> kept_;
};

// Where the document's reading keeps its pictures, and how.
struct PictureKeeping {
    std::filesystem::path folder;
    RecordingPictures& pictures;
};

// The entry read a piece at a time, each read as it arrives.
Result<PsrDocument, ImportError> read_document_entry(util::ZipEntryReader& entry, const PictureKeeping& pictures) {
    PsrMhtReader reader(pictures.folder, pictures.pictures.settling());
    std::vector<std::uint8_t> piece(kPieceBytes);
    for (;;) {
        auto got = entry.read(piece);
        if (!got) return unexpected(ImportError::failed(std::move(got).error()));
        if (*got == 0 || !reader.add(util::bytes_text(std::span(piece).first(*got)))) break;
    }
    return document_read(reader);
}

// The first entry, in directory order, whose name ends in ".mht" or ".mhtml" and that opens without
// a password; entries in folders count.
Result<PsrDocument, ImportError> read_archived_document(const std::filesystem::path& path,
                                                        const PictureKeeping& pictures) {
    auto archive = util::ZipReader::open(path);
    if (!archive) return unexpected(ImportError::failed(std::move(archive).error()));
    for (const auto& name : archive->entry_names()) {
        if (!names_document(name)) continue;
        if (archive->declared_size(name).value_or(0) > kMaxDocumentBytes) {
            return unexpected(ImportError::failed(document_too_large(name)));
        }
        auto entry = archive->open_entry(name, nullptr, kMaxDocumentBytes, util::EntryContent::Text);
        if (!entry && cannot_be_opened(entry.error())) continue;
        if (!entry) return unexpected(ImportError::failed(std::move(entry).error()));
        return read_document_entry(*entry, pictures);
    }
    return unexpected(ImportError::failed(make_missing_mht_error()));
}

// The document read as a stream, its parts read as they arrive and its pictures kept as `pictures`
// says: a recording costs memory for its pages, not for its pictures.
Result<PsrDocument, ImportError> read_recording(const std::filesystem::path& path, SourceKind kind,
                                                const PictureKeeping& pictures) {
    if (kind == SourceKind::Archive) return read_archived_document(path, pictures);
    PsrMhtReader reader(pictures.folder, pictures.pictures.settling());
    const auto read = util::read_file_in_pieces(path, kMaxDocumentBytes, [&](std::span<const std::uint8_t> piece) {
        return reader.add(util::bytes_text(piece));
    });
    if (!read && read.error() == std::errc::file_too_large) {
        return unexpected(ImportError::failed(document_too_large(path.filename().string())));
    }
    if (!read) return unexpected(ImportError::failed(convert_io_error_to_string(read.error())));
    return document_read(reader);
}

// One step to make: its sentence and the picture of its capture, if any.
struct PlannedStep {
    std::string sentence;
    const PsrPicture* picture;
};

std::string numbered_step(std::size_t number) { return std::string(texts::kPsrStepPrefix) + std::to_string(number); }

// The pictures by the file name an action gives for its screenshot: the last path component of the
// part's location, compared as the recorder's file system does, without case. The first part of a
// name wins.
std::unordered_map<std::string, const PsrPicture*> pictures_by_name(const std::vector<PsrPicture>& pictures) {
    std::unordered_map<std::string, const PsrPicture*> named;
    for (const auto& picture : pictures) {
        const auto slash = picture.location.find_last_of("/\\");
        const std::string_view name =
            std::string_view(picture.location).substr(slash == std::string::npos ? 0 : slash + 1);
        if (!name.empty()) named.try_emplace(util::ascii_lowercase(name), &picture);
    }
    return named;
}

std::vector<PlannedStep> steps_from_actions(const PsrDocument& document) {
    const auto pictures = pictures_by_name(document.pictures);
    std::vector<PlannedStep> steps;
    for (const auto& action : document.recorded_actions) {
        const std::string sentence = action.description.empty() ? numbered_step(steps.size() + 1) : action.description;
        const auto picture = action.screenshot_file.empty()
                                 ? pictures.end()
                                 : pictures.find(util::ascii_lowercase(action.screenshot_file));
        steps.push_back({sentence, picture == pictures.end() ? nullptr : picture->second});
    }
    return steps;
}

// Without the recorder's report, texts and pictures are paired by position alone.
std::vector<PlannedStep> steps_by_position(const PsrDocument& document) {
    const std::size_t count = std::max(document.step_texts.size(), document.pictures.size());
    std::vector<PlannedStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        steps.push_back({i < document.step_texts.size() ? document.step_texts[i] : numbered_step(i + 1),
                         i < document.pictures.size() ? &document.pictures[i] : nullptr});
    }
    return steps;
}

// The captures of the recording's pictures, each read back from where the document's reading kept
// it. Each distinct picture is decoded and stored once, however many steps show it (a recording may
// name one screenshot from every action, or write it out again); the steps that share it get capture
// rows of their own over the same picture file.
class RecordingCaptures {
public:
    RecordingCaptures(const PictureSpool& files, storage::StagedCaptures& staged) : files_(files), staged_(staged) {}

    // A picture that cannot be decoded leaves its step without a capture; one that cannot be
    // stored fails the import, so no stored guide names a picture the vault does not hold.
    Result<std::optional<model::CaptureItem>, ImportError> capture_of(const PsrPicture* picture) {
        if (!picture || !picture->file) return std::optional<model::CaptureItem>();
        auto [known, fresh] = captures_.try_emplace(picture->file->offset);
        if (fresh) {
            auto bytes = files_.read(*picture->file);
            if (!bytes) return unexpected(ImportError::failed(std::move(bytes).error()));
            auto stored = store_picture_as_capture(step_recorder_import(), *bytes, staged_);
            if (!stored && stored.error().kind == PictureError::Kind::Vault) {
                return unexpected(ImportError::failed(std::move(stored).error().message));
            }
            if (stored) known->second = std::move(stored).value();
            return known->second;
        }
        if (!known->second) return std::optional<model::CaptureItem>();
        auto id = new_import_id(step_recorder_import().capture_prefix);
        if (!id) return unexpected(ImportError::failed(std::string(texts::kRandomUnavailable)));
        model::CaptureItem shared = *known->second;
        shared.id = std::move(*id);
        return std::optional<model::CaptureItem>(std::move(shared));
    }

private:
    const PictureSpool& files_;
    storage::StagedCaptures& staged_;
    // By where the picture lies in the spool.
    std::unordered_map<std::uint64_t, std::optional<model::CaptureItem>> captures_;
};

}  // namespace

std::string make_missing_mht_error() { return std::string(texts::kMissingMhtEntry); }

std::string convert_io_error_to_string(const std::error_code& error) { return util::os_error_text(error); }

Result<model::GuideDocument, ImportError> import_psr_archive(const std::filesystem::path& path,
                                                             const std::string& language,
                                                             const storage::OpenVault& vault,
                                                             const platform::Clock& clock) {
    const auto kind = source_kind(path);
    if (!kind) return unexpected(ImportError::unsupported_format());
    const util::AllocatorHold memory;  // the pictures are decoded, encoded and stored one after another
    RecordingPictures pictures;
    const auto document = read_recording(path, *kind, {vault.root(), pictures});
    if (!document) return unexpected(document.error());
    const bool by_actions = !document->recorded_actions.empty();
    const std::size_t count = by_actions ? document->recorded_actions.size()
                                         : std::max(document->step_texts.size(), document->pictures.size());
    if (count == 0) return unexpected(ImportError::failed(std::string(texts::kNoValidSteps)));
    if (count > kMaxRecordedSteps) return unexpected(ImportError::failed(too_many_steps(count)));
    const auto planned = by_actions ? steps_from_actions(*document) : steps_by_position(*document);

    auto staged = stage_import_pictures(vault);
    if (!staged) return unexpected(std::move(staged).error());
    RecordingCaptures captures(document->picture_files, *staged);
    const std::string import_time = platform::format_rfc3339_utc(clock.now());
    std::vector<model::GuideItem> steps;
    for (const auto& [sentence, picture] : planned) {
        auto capture = captures.capture_of(picture);
        if (!capture) return unexpected(std::move(capture).error());
        auto step = new_imported_step(step_recorder_import(), language, sentence, import_time, std::move(*capture));
        if (!step) return unexpected(ImportError::failed(std::string(texts::kRandomUnavailable)));
        steps.push_back({std::move(*step)});
    }
    const std::string title = file_stem(path).value_or(std::string(texts::kDefaultPsrTitle));
    return store_imported_guide(step_recorder_import(), language, title, import_time, std::move(steps), *staged, vault,
                                clock);
}

}  // namespace zv::importer
