#include "commands/privacy/masked_documents.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "commands/privacy/step_screen_texts.hpp"
#include "model/capture_walk.hpp"
#include "model/privacy_masks.hpp"
#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "storage/picture_copies.hpp"
#include "storage/vault_paths.hpp"
#include "util/sha256.hpp"

namespace zv::commands {
namespace {

// The stored guide's capture of each picture file it shows.
using ShownPictures = std::map<std::string, const model::CaptureItem*, std::less<>>;

// The capture that shows the picture of `capture` as it stands now, when `capture` names it with
// an earlier hash: the stored guide's, or else that of any stored document that names the picture
// with its present hash, or else one that carries only that hash. None when `capture` is up to date
// or its picture cannot be read.
std::optional<model::CaptureItem> newer_capture(const storage::OpenVault& vault, const ShownPictures& shown,
                                                const model::CaptureItem& capture) {
    const std::string picture = storage::capture_file_name(capture.image_file);
    if (const auto known = shown.find(picture); known != shown.end()) {
        if (known->second->sha256 == capture.sha256) return std::nullopt;
        return *known->second;
    }
    // A step the guide no longer keeps (an undone deletion): its picture is read.
    const auto bytes = storage::load_capture_image(vault, capture.image_file);
    if (!bytes) return std::nullopt;
    std::string sha256 = util::sha256_hex(*bytes);
    if (sha256 == capture.sha256) return std::nullopt;
    if (const auto copies = storage::find_picture_copies(vault, picture)) {
        for (const auto& copy : *copies) {
            if (const auto* found = storage::capture_showing(copy.guide, picture, sha256)) return *found;
        }
    }
    return model::CaptureItem{.sha256 = std::move(sha256)};
}

}  // namespace

bool mask_texts_showing(model::GuideDocument& guide, std::string_view picture) {
    bool changed = false;
    model::for_each_step(guide.items, [&](auto& step) {
        const bool shows = std::ranges::any_of(step.captures, [&](const model::CaptureItem& capture) {
            return storage::capture_file_name(capture.image_file) == picture;
        });
        if (shows) changed = mask_screen_texts(screen_texts_of(step)) || changed;
    });
    return changed;
}

void follow_masks_since(const storage::OpenVault& vault, model::GuideDocument& document) {
    const auto stored = storage::load_guide(vault, document.guide_id);
    ShownPictures shown;
    if (stored) {
        model::for_each_capture(stored->items, [&](const model::CaptureItem& capture) {
            shown.try_emplace(storage::capture_file_name(capture.image_file), &capture);
        });
    }
    model::for_each_step(document.items, [&](auto& step) {
        bool followed = false;
        for (model::CaptureItem& capture : step.captures) {
            if (const auto newer = newer_capture(vault, shown, capture)) {
                followed = model::follow_masked_picture(capture, *newer) || followed;
            }
        }
        if (followed) mask_screen_texts(screen_texts_of(step));
    });
}

}  // namespace zv::commands
