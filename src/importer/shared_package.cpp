#include "importer/shared_package.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "importer/import_texts.hpp"
#include "importer/imported_guide.hpp"
#include "model/capture_walk.hpp"
#include "model/read_guide.hpp"
#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "storage/storage_name.hpp"
#include "storage/vault_error.hpp"
#include "util/zip_reader.hpp"

namespace zv::importer {
namespace {

constexpr std::string_view kGuideEntry = "guide.json";
constexpr std::string_view kImagePrefix = "images/";

// Largest entry read into memory: a guide or one picture.
constexpr std::uint64_t kMaxEntryBytes = std::uint64_t{512} << 20;

const util::WipingBuffer* password_of(const std::optional<util::WipingBuffer>& password) {
    return password && password->size() > 0 ? &*password : nullptr;
}

// The names of the image entries, in directory order.
std::vector<std::string> next_package_image_entry(const util::ZipReader& archive) {
    std::vector<std::string> names;
    for (auto& name : archive.entry_names()) {
        if (name.starts_with(kImagePrefix)) names.push_back(std::move(name));
    }
    return names;
}

Result<std::vector<std::uint8_t>, std::string> read_package_entry(const util::ZipReader& archive,
                                                                  std::string_view name,
                                                                  const std::optional<util::WipingBuffer>& password) {
    return archive.read(name, password_of(password), kMaxEntryBytes);
}

ImportError vault_failure(storage::VaultError error) { return ImportError::failed(std::string(storage::message(error))); }

// Stores every readable image entry under a fresh name; returns the fresh image file of each stored
// picture by the vault name the package's captures would have read it under (a later entry of the
// same vault name wins, as it would have overwritten the earlier one).
Result<std::map<std::string, std::string>, ImportError> store_package_images(
    const util::ZipReader& archive, const std::optional<util::WipingBuffer>& password, const storage::OpenVault& vault) {
    std::map<std::string, std::string> renamed;
    for (const auto& name : next_package_image_entry(archive)) {
        auto bytes = read_package_entry(archive, name, password);
        if (!bytes) continue;  // an unreadable picture is left out; its captures show none
        const auto fresh_name = new_import_id("pkg-");
        if (!fresh_name) return unexpected(ImportError::failed(std::string(texts::kRandomUnavailable)));
        std::string image_file = std::string(kImagePrefix) + *fresh_name + ".png";
        if (auto stored = storage::store_capture_image(vault, image_file, *bytes); !stored) {
            return unexpected(vault_failure(stored.error()));
        }
        renamed[storage::sanitize_storage_name(name)] = std::move(image_file);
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

    auto guide_bytes = read_package_entry(*archive, kGuideEntry, password);
    if (!guide_bytes) return unexpected(ImportError::failed(std::move(guide_bytes).error()));
    auto guide = model::read_guide_document(
        std::string_view(reinterpret_cast<const char*>(guide_bytes->data()), guide_bytes->size()));
    if (!guide) return unexpected(ImportError::failed(guide.error().to_string()));
    if (guide->schema_version != model::kSchemaVersion) return unexpected(ImportError::unsupported_format());

    if (!assign_guide_id(*guide)) return unexpected(ImportError::failed(std::string(texts::kRandomUnavailable)));
    guide->metadata.updated_at = platform::format_rfc3339_utc(clock.now());

    auto renamed = store_package_images(*archive, password, vault);
    if (!renamed) return unexpected(std::move(renamed).error());
    model::for_each_capture(guide->items, [&](model::CaptureItem& capture) {
        const auto fresh = renamed->find(storage::sanitize_storage_name(capture.image_file));
        if (fresh != renamed->end()) capture.image_file = fresh->second;
    });

    if (auto stored = storage::store_guide(vault, *guide, clock); !stored) {
        return unexpected(vault_failure(stored.error()));
    }
    return std::move(guide).value();
}

}  // namespace zv::importer
