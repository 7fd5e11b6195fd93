#include "importer/shared_package.hpp"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "image/image_codec.hpp"
#include "image/image_texts.hpp"
#include "importer/import_texts.hpp"
#include "importer/imported_guide.hpp"
#include "importer/picture_capture.hpp"
#include "importer/too_large.hpp"
#include "model/annotation_limit.hpp"
#include "model/capture_walk.hpp"
#include "model/read_guide.hpp"
#include "storage/staged_captures.hpp"
#include "storage/storage_name.hpp"
#include "storage/vault_error.hpp"
#include "util/unicode_text.hpp"
#include "util/zip_reader.hpp"

namespace zv::importer {
namespace {

constexpr std::string_view kGuideEntry = "guide.json";
constexpr std::string_view kImagePrefix = "images/";

// Far more than the guide of any real recording takes as JSON; reading one costs several times its
// size in memory.
constexpr std::uint64_t kMaxGuideBytes = std::uint64_t{32} << 20;
// Largest picture entry read into memory.
constexpr std::uint64_t kMaxPictureEntryBytes = image::kMaxDecodedImageBytes;
// What one package may make the import inflate in all.
constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{2} << 30;
const util::WipingBuffer* password_of(const std::optional<util::WipingBuffer>& password) {
    return password && password->size() > 0 ? &*password : nullptr;
}

// The guide's JSON, text that may compress a thousandfold (long step texts of repeated words): held
// to kMaxGuideBytes, not to a ratio.
Result<std::vector<std::uint8_t>, std::string> read_package_entry(const util::ZipReader& archive, std::string_view name,
                                                                  const std::optional<util::WipingBuffer>& password,
                                                                  std::uint64_t max_size) {
    return archive.read(name, password_of(password), max_size, util::EntryContent::Text);
}

// A picture entry, refused as soon as its first bytes show that it is no picture the codecs read,
// so that whatever else it holds is never inflated; a picture is read into a buffer of its size.
Result<std::vector<std::uint8_t>, std::string> read_package_picture(const util::ZipReader& archive,
                                                                    std::string_view name,
                                                                    const std::optional<util::WipingBuffer>& password) {
    auto entry = archive.open_entry(name, password_of(password), kMaxPictureEntryBytes);
    if (!entry) return unexpected(std::move(entry).error());
    std::vector<std::uint8_t> start(image::kPictureSignatureBytes);
    auto got = entry->read(start);
    if (!got) return unexpected(std::move(got).error());
    start.resize(*got);
    if (!image::has_picture_signature(start)) return unexpected(std::string(image::texts::kUnknownImageFormat));
    return entry->read_to_end(std::move(start));
}

ImportError entry_failure(std::string_view entry, std::string_view text) {
    return ImportError::failed(util::shorten_text(entry, kMostQuotedNameBytes) + ": " + std::string(text));
}

ImportError vault_failure(const storage::VaultError& error) {
    return ImportError::failed(std::string(storage::message(error)));
}

// The image entry each vault picture name is read from: the pictures a capture can name. A later
// entry of the same vault name wins, as it would have overwritten the earlier one.
std::map<std::string, std::string> next_package_image_entry(const util::ZipReader& archive) {
    std::map<std::string, std::string> entries;
    for (auto& name : archive.entry_names()) {
        if (name.starts_with(kImagePrefix)) entries[storage::sanitize_storage_name(name)] = std::move(name);
    }
    return entries;
}

// The image entries that the guide's captures name, each once, in the order they are first named.
// A capture naming no entry keeps its name and shows no picture.
std::vector<std::pair<std::string, std::string>> named_pictures(const model::GuideDocument& guide,
                                                                const util::ZipReader& archive) {
    const auto entries = next_package_image_entry(archive);
    std::vector<std::pair<std::string, std::string>> named;  // vault name, entry name
    std::set<std::string> seen;
    model::for_each_capture(guide.items, [&](const model::CaptureItem& capture) {
        auto vault_name = storage::sanitize_storage_name(capture.image_file);
        const auto entry = entries.find(vault_name);
        if (entry != entries.end() && seen.insert(vault_name).second) named.emplace_back(vault_name, entry->second);
    });
    return named;
}

// Refused before anything is inflated when what the guide and its pictures declare passes the bound;
// the reader fails any entry whose data holds more than it declares.
Result<void, ImportError> check_package_size(const util::ZipReader& archive,
                                             const std::vector<std::pair<std::string, std::string>>& pictures) {
    std::uint64_t total = archive.declared_size(kGuideEntry).value_or(0);
    for (const auto& [vault_name, entry] : pictures) {
        total += std::min(archive.declared_size(entry).value_or(0), kMaxPackageBytes + 1);
        if (total > kMaxPackageBytes) {
            return unexpected(ImportError::failed(
                too_large(texts::kPackageTooLarge, {}, texts::kPackageEntriesLimit, kMaxPackageBytes)));
        }
    }
    return {};
}

// Reads, decodes (to be sure it is a picture the rest of the program can show) and stages each
// named picture under a fresh name, so that no picture already in the vault is replaced; returns
// the fresh image file by vault name. A named picture that cannot be read or decoded fails the
// import: its captures would otherwise show nothing while the import reports success.
Result<std::map<std::string, std::string>, ImportError> stage_package_pictures(
    const util::ZipReader& archive, const std::vector<std::pair<std::string, std::string>>& pictures,
    const std::optional<util::WipingBuffer>& password, storage::StagedCaptures& staged) {
    std::map<std::string, std::string> renamed;
    DecodeBudget budget;
    for (const auto& [vault_name, entry] : pictures) {
        auto bytes = read_package_picture(archive, entry, password);
        if (!bytes) return unexpected(entry_failure(entry, bytes.error()));
        if (!budget.take(*bytes)) {
            return unexpected(ImportError::failed(
                too_large(texts::kPackageTooLarge, {}, texts::kDecodedPicturesLimit, kMaxDecodedImportBytes)));
        }
        if (auto picture = image::decode_image(*bytes); !picture) {
            return unexpected(entry_failure(entry, picture.error()));
        }
        const auto fresh_name = new_import_id("pkg-");
        if (!fresh_name) return unexpected(ImportError::failed(std::string(texts::kRandomUnavailable)));
        std::string image_file = std::string(kImagePrefix) + *fresh_name + ".png";
        if (auto stored = staged.store(image_file, *bytes); !stored) return unexpected(vault_failure(stored.error()));
        renamed[vault_name] = std::move(image_file);
    }
    return renamed;
}

}  // namespace

Result<model::GuideDocument, ImportError> import_shared_package(const std::filesystem::path& file,
                                                                const std::optional<util::WipingBuffer>& password,
                                                                const storage::OpenVault& vault,
                                                                const platform::Clock& clock) {
    auto archive = util::ZipReader::open(file);
    if (!archive) return unexpected(ImportError::failed(std::move(archive).error()));

    if (archive->declared_size(kGuideEntry).value_or(0) > kMaxGuideBytes) {
        return unexpected(
            ImportError::failed(too_large(texts::kPackageTooLarge, kGuideEntry, texts::kFileLimit, kMaxGuideBytes)));
    }
    auto guide_bytes = read_package_entry(*archive, kGuideEntry, password, kMaxGuideBytes);
    if (!guide_bytes) return unexpected(ImportError::failed(std::move(guide_bytes).error()));
    auto guide = model::read_guide_document(
        std::string_view(reinterpret_cast<const char*>(guide_bytes->data()), guide_bytes->size()));
    guide_bytes = std::vector<std::uint8_t>();
    if (!guide) return unexpected(ImportError::failed(guide.error().to_string()));
    if (guide->schema_version != model::kSchemaVersion) return unexpected(ImportError::unsupported_format());
    if (auto allowed = model::check_annotation_limit(*guide); !allowed) {
        return unexpected(ImportError::failed(std::move(allowed).error()));
    }

    if (!assign_guide_id(*guide)) return unexpected(ImportError::failed(std::string(texts::kRandomUnavailable)));
    guide->metadata.updated_at = platform::format_rfc3339_utc(clock.now());

    const auto pictures = named_pictures(*guide, *archive);
    if (auto fits = check_package_size(*archive, pictures); !fits) return unexpected(std::move(fits).error());
    auto staged = stage_import_pictures(vault);
    if (!staged) return unexpected(std::move(staged).error());
    auto renamed = stage_package_pictures(*archive, pictures, password, *staged);
    if (!renamed) return unexpected(std::move(renamed).error());
    model::for_each_capture(guide->items, [&](model::CaptureItem& capture) {
        const auto fresh = renamed->find(storage::sanitize_storage_name(capture.image_file));
        if (fresh != renamed->end()) capture.image_file = fresh->second;
    });

    if (auto stored = storage::store_guide_with_captures(*staged, vault, *guide, clock); !stored) {
        return unexpected(vault_failure(stored.error()));
    }
    return std::move(guide).value();
}

}  // namespace zv::importer
