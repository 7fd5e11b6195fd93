#include "storage/picture_replacement.hpp"

#include <cstdio>

#include <array>
#include <filesystem>
#include <string>

#include "model/capture_walk.hpp"
#include "model/read_guide.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/guides.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_layout.hpp"
#include "storage/vault_paths.hpp"
#include "util/atomic_file.hpp"
#include "util/crash_point.hpp"
#include "util/file_descriptor.hpp"
#include "util/hex.hpp"
#include "util/secure_random.hpp"
#include "util/sha256.hpp"

namespace zv::storage {
namespace {

namespace fs = std::filesystem;

// "<target stem>.<16 hex digits>.enc": beside the target, under a name no capture takes.
Result<std::string, VaultError> staged_name(std::string_view target) {
    std::array<std::uint8_t, 8> bytes{};
    if (!util::fill_random(bytes)) return unexpected(VaultError::of(VaultErrorKind::Crypto));
    std::string name(target.substr(0, target.size() - layout::kCaptureFileSuffix.size()));
    name.append(".");
    util::append_hex(name, bytes);
    name.append(layout::kCaptureFileSuffix);
    return name;
}

bool names_with_hash(const model::GuideDocument& guide, std::string_view target, const std::string& sha256) {
    bool named = false;
    model::for_each_capture(guide.items, [&](const model::CaptureItem& capture) {
        named = named || (capture_file_name(capture.image_file) == target && capture.sha256 == sha256);
    });
    return named;
}

// Renames the staged picture over the target, or removes it. Io.
Result<void, VaultError> finish(const fs::path& staged, const fs::path& target, bool replace) {
    if (!replace) return remove_vault_file(staged);
    if (std::rename(staged.c_str(), target.c_str()) != 0) {
        return unexpected(VaultError::io(util::last_system_error(), target));
    }
    util::sync_folder(target.parent_path());
    return {};
}

}  // namespace

Result<void, VaultError> store_guide_with_replaced_picture(const OpenVault& vault, const model::GuideDocument& guide,
                                                           std::string_view image_name,
                                                           std::span<const std::uint8_t> picture,
                                                           const platform::Clock& clock) {
    const auto target = capture_file_path(vault, image_name);
    auto staged_file = staged_name(target.filename().string());
    if (!staged_file) return unexpected(staged_file.error());
    const PictureReplacement replacement{std::move(*staged_file), target.filename().string()};
    auto record = ChangeRecord::begin(vault, guide.guide_id, {}, {replacement});
    if (!record) return unexpected(record.error());
    const auto staged = target.parent_path() / replacement.staged;
    if (auto written = vault.write_encrypted_file(staged, picture); !written) return written;
    util::crash_point("replacing-picture-staged");

    auto stored = store_guide(vault, guide, clock);
    if (!stored) {
        // The guide file may have been written before the failure: it decides, as it would at the
        // next opening.
        const auto guide_file = guide_file_path(vault, guide.guide_id).filename().string();
        if (!settle_picture_replacement(vault, guide_file, replacement)) record->leave_to_next_opening();
        return stored;
    }
    util::crash_point("replacing-guide-stored");
    auto replaced = finish(staged, target, true);
    if (!replaced) record->leave_to_next_opening();
    return replaced;
}

bool settle_picture_replacement(const OpenVault& vault, std::string_view guide_file,
                                const PictureReplacement& replacement) {
    const auto captures = vault.path(layout::kCapturesDir);
    const auto staged = captures / replacement.staged;
    const auto picture = vault.read_encrypted_file(staged);
    if (!picture) return picture.error().kind == VaultErrorKind::NotFound;  // renamed, or never written
    const auto guide = read_encrypted_json(vault, vault.path(layout::kGuidesDir) / guide_file,
                                           [](std::string_view text) { return model::read_guide_document(text); });
    if (!guide && guide.error().kind != VaultErrorKind::NotFound) return false;
    const bool named = guide && names_with_hash(*guide, replacement.target, util::sha256_hex(picture->span()));
    return finish(staged, captures / replacement.target, named).has_value();
}

}  // namespace zv::storage
