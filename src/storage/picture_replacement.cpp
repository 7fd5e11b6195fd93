#include "storage/picture_replacement.hpp"

#include <cstdio>

#include <array>
#include <filesystem>
#include <string>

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

// The copies take the hash and the masked findings of `masked`, the guide's capture of the picture
// `target` now in place.
Result<void, VaultError> copies_follow(const OpenVault& vault, std::vector<PictureCopy>& copies,
                                       std::string_view target, const model::CaptureItem& masked) {
    return rewrite_changed_copies(
        vault, copies, [&](model::GuideDocument& copy) { return follow_masked_capture(copy, target, masked); },
        "masked-copy-followed");
}

// Settles the copies of a replacement whose picture stands in its place, by the guide's capture of
// it. False when the picture or a copy could not be read, or a copy not written.
bool settle_copies(const OpenVault& vault, const model::GuideDocument& guide, std::string_view target) {
    const auto picture = vault.read_encrypted_file(vault.path(layout::kCapturesDir) / target);
    if (!picture) return picture.error().kind == VaultErrorKind::NotFound;
    const model::CaptureItem* masked = capture_showing(guide, target, util::sha256_hex(picture->span()));
    // Without one, a guide stored since names another picture.
    if (!masked) return true;
    auto copies = find_picture_copies(vault, target);
    return copies && copies_follow(vault, *copies, target, *masked).has_value();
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

// The staged picture takes the target's place; then the copies, brought up to the guide as stored,
// take the hash and the masked findings of its capture of the picture, whose hash is `sha256`.
Result<void, VaultError> replace_and_follow(const OpenVault& vault, const fs::path& staged, const fs::path& target,
                                            std::vector<PictureCopy>& copies, const model::GuideDocument& guide,
                                            const std::string& sha256) {
    if (auto replaced = finish(staged, target, true); !replaced) return replaced;
    const std::string name = target.filename().string();
    if (auto current = follow_stored_guide(vault, copies, name, guide.guide_id); !current) return current;
    const model::CaptureItem* masked = capture_showing(guide, name, sha256);
    if (!masked) return {};
    return copies_follow(vault, copies, name, *masked);
}

}  // namespace

Result<void, VaultError> store_guide_with_replaced_picture(const OpenVault& vault, const model::GuideDocument& guide,
                                                           std::string_view image_name,
                                                           std::span<const std::uint8_t> picture,
                                                           const platform::Clock& clock,
                                                           const CopyChange& change_copy) {
    const auto target = capture_file_path(vault, image_name);
    auto staged_file = staged_name(target.filename().string());
    if (!staged_file) return unexpected(staged_file.error());
    const PictureReplacement replacement{std::move(*staged_file), target.filename().string()};
    auto copies = find_picture_copies(vault, replacement.target);
    if (!copies) return unexpected(copies.error());
    auto record = ChangeRecord::begin(vault, guide.guide_id, {}, {replacement});
    if (!record) return unexpected(record.error());
    const auto staged = target.parent_path() / replacement.staged;
    if (auto written = vault.write_encrypted_file(staged, picture); !written) return written;
    util::crash_point("replacing-picture-staged");
    // Before the guide names the new picture, the guide file as it stands (to be archived as a
    // revision) included: the next opening finishes what comes after, but could not make these changes.
    if (change_copy) {
        if (auto changed = rewrite_changed_copies(vault, *copies, change_copy, "replacing-copy-changed"); !changed) {
            if (!remove_vault_file(staged)) record->leave_to_next_opening();
            return changed;
        }
    }

    auto stored = store_guide(vault, guide, clock);
    if (!stored) {
        // The guide file may have been written before the failure: it decides, as it would at the
        // next opening.
        const auto guide_file = guide_file_path(vault, guide.guide_id).filename().string();
        if (!settle_picture_replacement(vault, guide_file, replacement)) record->leave_to_next_opening();
        return stored;
    }
    util::crash_point("replacing-guide-stored");
    auto replaced = replace_and_follow(vault, staged, target, *copies, guide, util::sha256_hex(picture));
    if (!replaced) record->leave_to_next_opening();
    return replaced;
}

bool settle_picture_replacement(const OpenVault& vault, std::string_view guide_file,
                                const PictureReplacement& replacement) {
    const auto captures = vault.path(layout::kCapturesDir);
    const auto staged = captures / replacement.staged;
    const auto picture = vault.read_encrypted_file(staged);
    if (!picture && picture.error().kind != VaultErrorKind::NotFound) return false;
    const auto guide = read_encrypted_json(vault, vault.path(layout::kGuidesDir) / guide_file,
                                           [](std::string_view text) { return model::read_guide_document(text); });
    if (!guide && guide.error().kind != VaultErrorKind::NotFound) return false;
    // Without the staged picture it was renamed into place, or never written.
    if (picture) {
        const bool named =
            guide && capture_showing(*guide, replacement.target, util::sha256_hex(picture->span())) != nullptr;
        if (!finish(staged, captures / replacement.target, named)) return false;
        if (!named) return true;
    }
    return !guide || settle_copies(vault, *guide, replacement.target);
}

}  // namespace zv::storage
