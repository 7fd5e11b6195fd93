#include "commands/capture/capture_commands.hpp"

#include <thread>

#include "capture/capture_targets.hpp"
#include "capture/display_list.hpp"
#include "capture/preview_border.hpp"
#include "capture/screen_capture.hpp"
#include "capture/scroll_capture.hpp"
#include "commands/capture/capture_texts.hpp"
#include "commands/capture_files.hpp"
#include "commands/library_texts.hpp"
#include "commands/vault_access.hpp"
#include "privacy/text_recognition.hpp"
#include "storage/capture_images.hpp"
#include "storage/change_records.hpp"
#include "storage/named_pictures.hpp"
#include "storage/vault_paths.hpp"
#include "util/base64.hpp"
#include "util/crash_point.hpp"
#include "util/uuid.hpp"

namespace zv::commands {
namespace {

void sleep_for(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

// Names the picture, keeps it in the vault when it can, and answers it as a data URL. Captured
// before this: the vault lock is only taken to store.
Result<model::CaptureImageResult, std::string> screenshot_result(AppState& state, std::string_view id_prefix,
                                                                 Result<image::CapturedImage, std::string> captured) {
    if (!captured) return unexpected(std::move(captured).error());
    const auto uuid = util::random_uuid_v4();
    if (!uuid) return unexpected(std::string(messages::kRandomUnavailable));
    std::string capture_id = std::string(id_prefix) + *uuid;
    {
        const std::string image_name = capture_image_name(capture_id);
        auto vault = state.vault_handle->lock();
        // The picture belongs to no guide yet: a vault that cannot take it only costs the stored copy.
        // It is noted first, so that it goes at an opening of the vault after this process has ended
        // if no document came to name it; one that cannot be noted is stored all the same, since a
        // step may come to name it.
        if (vault->has_value() && (*vault)->has_master_key()) {
            const storage::OpenVault& open = **vault;
            (void)open.picture_notes().note_stored(open, storage::capture_file_name(image_name));
            (void)storage::store_capture_image(open, image_name, captured->png);
        }
    }
    std::string data_url(storage::kCaptureDataUrlPrefix);
    util::append_base64(data_url, captured->png);
    return model::CaptureImageResult{std::move(capture_id), std::move(data_url), captured->width, captured->height};
}

model::StepItem* find_top_level_step(model::GuideDocument& guide, const std::string& step_id) {
    for (auto& item : guide.items) {
        auto* step = std::get_if<model::StepItem>(&item.value);
        if (step != nullptr && step->id == step_id) return step;
    }
    return nullptr;
}

model::CaptureItem* find_own_capture(model::StepItem& step, const std::string& capture_id) {
    for (auto& capture : step.captures) {
        if (capture.id == capture_id) return &capture;
    }
    return nullptr;
}

// Puts the new picture in place of the capture's: stored under a file name of its own and named by
// the guide once that file exists, so that the guide always names a picture that matches its size,
// hash and annotations. The old picture stays for the revision that shows it and for the editor's
// undo (see storage/named_pictures.hpp). The change record names the new picture: after a process
// dies before the guide names it, the next opening of the vault removes it, as this does when
// storing the guide fails.
Result<void, std::string> replace_picture(const storage::OpenVault& vault, model::GuideDocument& guide,
                                          model::CaptureItem& capture, const image::CapturedImage& captured,
                                          bool keep_annotations, const platform::Clock& clock) {
    const auto fresh = fresh_capture_image_name(capture.id);
    if (!fresh) return unexpected(fresh.error());
    const std::string& new_file = *fresh;
    const auto new_picture = storage::capture_file_name(new_file);
    auto record = with_vault_message(storage::ChangeRecord::begin(vault, guide.guide_id, {new_picture}));
    if (!record) return unexpected(std::move(record).error());
    if (auto stored = with_vault_message(storage::store_capture_image(vault, new_file, captured.png)); !stored) {
        return stored;
    }
    util::crash_point("retake-picture-stored");
    capture.image_file = new_file;
    capture.sha256 = captured.sha256;
    capture.width = captured.width;
    capture.height = captured.height;
    if (!keep_annotations) capture.annotations.clear();
    capture.privacy_findings.clear();
    auto stored = with_vault_message(storage::store_guide(vault, guide, clock));
    if (!stored) {
        // The editor is answered with the failure, so no document it holds shows the new picture.
        (void)storage::remove_unnamed_pictures(vault, {new_picture}, guide.guide_id);
        return stored;
    }
    util::crash_point("retake-guide-stored");
    return stored;
}

}  // namespace

model::CaptureTargets list_capture_targets(const PlatformServices& platform) {
    return {capture::list_displays(platform.screen), capture::list_capture_windows(platform.windows)};
}

Result<model::CaptureImageResult, std::string> capture_single_screenshot(AppState& state, model::CaptureScope scope) {
    return screenshot_result(state, capture_texts::kSingleCapturePrefix,
                             capture::capture_scope(state.platform.screen, scope));
}

Result<model::CaptureImageResult, std::string> capture_scrolling_screenshot(AppState& state, model::CaptureScope scope,
                                                                            std::uint32_t max_scrolls) {
    return screenshot_result(
        state, capture_texts::kScrollCapturePrefix,
        capture::scroll_capture(state.platform.screen, state.platform.wheel, scope, max_scrolls, sleep_for));
}

Result<model::StepItem, std::string> retake_step_capture(AppState& state, std::string guide_id, std::string step_id,
                                                         std::string capture_id, model::CaptureScope scope,
                                                         bool keep_annotations) {
    // The vault is not touched before the new picture exists.
    auto captured = capture::capture_scope(state.platform.screen, scope);
    if (!captured) return unexpected(std::move(captured).error());
    auto vault = state.vault_handle->lock();
    if (!vault->has_value()) return unexpected(std::string(messages::kVaultUnavailable));
    const storage::OpenVault& open = **vault;
    auto guide = with_vault_message(storage::load_guide(open, guide_id));
    if (!guide) return unexpected(std::move(guide).error());
    model::StepItem* step = find_top_level_step(*guide, step_id);
    if (step == nullptr) return unexpected(std::string(capture_texts::kStepNotFound));
    // A capture that is not the step's own leaves the guide as it is; it is stored all the same.
    if (model::CaptureItem* capture = find_own_capture(*step, capture_id)) {
        auto replaced = replace_picture(open, *guide, *capture, *captured, keep_annotations, state.platform.clock);
        if (!replaced) return unexpected(std::move(replaced).error());
    } else if (auto stored = with_vault_message(storage::store_guide(open, *guide, state.platform.clock)); !stored) {
        return unexpected(std::move(stored).error());
    }
    return *step;
}

model::FlagMapResult set_desktop_clean_mode(PlatformServices& platform, bool hide_icons) {
    return {
        {std::string(capture_texts::kAppliedKey), capture::set_desktop_icons_visible(platform.windows, !hide_icons)}};
}

Result<model::OcrResult, std::string> extract_text_from_capture(AppState& state, std::string image_file) {
    // The picture as it was stored when asked for; recognised without the lock.
    auto bytes = with_open_vault(state, messages::kVaultUnavailable, [&](const storage::OpenVault& vault) {
        return storage::load_capture_image(vault, image_file);
    });
    if (!bytes) return unexpected(std::move(bytes).error());
    return privacy::recognize_capture_text(state.platform.ocr, *bytes);
}

Result<void, std::string> show_capture_preview_border(PlatformServices& platform, model::Rect rect) {
    capture::show_capture_preview_border(platform.preview_border, rect);
    return {};
}

Result<void, std::string> hide_capture_preview_border(PlatformServices& platform) {
    capture::hide_capture_preview_border(platform.preview_border);
    return {};
}

}  // namespace zv::commands
