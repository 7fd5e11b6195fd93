#include "commands/privacy/privacy_commands.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <utility>

#include "commands/capture/capture_texts.hpp"
#include "commands/export_command_texts.hpp"
#include "commands/library_texts.hpp"
#include "commands/privacy/masked_documents.hpp"
#include "commands/vault_access.hpp"
#include "exporter/exported_captures.hpp"
#include "image/image_mosaic.hpp"
#include "model/compact_text.hpp"
#include "model/privacy_masks.hpp"
#include "privacy/recognition_memory.hpp"
#include "storage/capture_images.hpp"
#include "storage/picture_replacement.hpp"
#include "storage/vault_paths.hpp"
#include "util/sha256.hpp"
#include "util/shared_work.hpp"

namespace zv::commands {
namespace {

constexpr double kDuplicateOverlap = 0.3;
constexpr unsigned kMaxScanThreads = 4;

// Calls `visit(capture, label)` for every capture an export can show, labelled "ステップ n" with n
// the number of the top-level step it belongs to; a branch's steps carry the label of the
// top-level step before the branch.
template <typename Visit>
void for_each_labelled_capture(std::vector<model::GuideItem>& items, Visit&& visit) {
    std::uint64_t steps = 0;
    for (auto& item : items) {
        if (std::holds_alternative<model::StepItem>(item.value)) ++steps;
        const std::string label = std::string(capture_texts::kStepLabelPrefix) + std::to_string(steps);
        std::span<model::GuideItem> one_item(&item, 1);
        exporter::for_each_exported_capture(one_item, [&](model::CaptureItem& capture) { visit(capture, label); });
    }
}

bool is_known(const model::CaptureItem& capture, const model::PrivacyFinding& found) {
    return std::ranges::any_of(capture.privacy_findings, [&](const model::PrivacyFinding& stored) {
        return stored.kind == found.kind && is_duplicate_finding(stored.rect, found.rect);
    });
}

// Appends the detector's findings that the capture does not hold yet; whether any was added.
bool add_new_findings(model::CaptureItem& capture, const std::vector<model::PrivacyFinding>& found) {
    bool added = false;
    for (const auto& finding : found) {
        if (is_known(capture, finding)) continue;
        capture.privacy_findings.push_back(model::PrivacyFinding{
            model::next_finding_id(capture), finding.kind, finding.rect, model::FindingStatus::Pending, {}});
        added = true;
    }
    return added;
}

// A picture as the guide showed it when it was read: its file, and the hash the guide gives for it.
// A picture stored anew comes with a new hash in the guide, or in a file of its own.
using PictureKey = std::pair<std::string, std::string>;

PictureKey picture_key(const model::CaptureItem& capture) { return {capture.image_file, capture.sha256}; }

// The scans of a guide's pictures; none for a picture that could not be loaded.
using PictureScans = std::map<PictureKey, std::optional<privacy::CapturePrivacyScan>>;

// The pictures of the guide's captures that `scans` does not hold, each once: a picture the guide
// shows several times (a duplicated step's) is read once.
std::vector<PictureKey> unscanned_pictures(std::vector<model::GuideItem>& items, const PictureScans& scans) {
    std::vector<PictureKey> unscanned;
    exporter::for_each_exported_capture(items, [&](const model::CaptureItem& capture) {
        PictureKey key = picture_key(capture);
        if (!scans.contains(key) && std::ranges::find(unscanned, key) == unscanned.end()) {
            unscanned.push_back(std::move(key));
        }
    });
    return unscanned;
}

// Tells how many of how many pictures are checked, over every round of the scan, one call at a time.
class ScanCounter {
public:
    explicit ScanCounter(const ScanProgress& progress) : progress_(progress) {}
    void add(std::uint64_t pictures) {
        tell([&] { total_ += pictures; });
    }
    void checked_one() {
        tell([&] { ++checked_; });
    }

private:
    template <typename Change>
    void tell(Change change) {
        if (!progress_) return;
        const std::lock_guard lock(mutex_);
        change();
        progress_(checked_, total_);
    }

    const ScanProgress& progress_;
    std::mutex mutex_;
    std::uint64_t checked_ = 0;
    std::uint64_t total_ = 0;
};

std::optional<std::vector<std::uint8_t>> load_picture(const storage::OpenVault& vault, const std::string& image_file) {
    auto bytes = storage::load_capture_image(vault, image_file);
    if (!bytes) return std::nullopt;
    return std::move(bytes).value();
}

// A picture of the guide under scan, loaded with the vault lock taken for the load alone; the guide
// is looked for under the same lock. False, `bytes` left empty, once the guide is deleted or the
// vault closed.
bool load_guide_picture(AppState& state, const std::string& guide_id, const std::string& image_file,
                        std::optional<std::vector<std::uint8_t>>& bytes) {
    auto vault = state.vault_handle->lock();
    if (!vault->has_value() || !storage::guide_exists(**vault, guide_id)) return false;
    bytes = load_picture(**vault, image_file);
    return true;
}

// Recognition takes most of a second per full-screen picture: the pictures are loaded and scanned
// on a few threads at once, each with an engine of the process's pool, loaded only once.
unsigned scan_threads() { return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxScanThreads); }

// Under the vault lock: what was found before on each picture that this process has read, known
// from its content alone, goes into `scans`, and so does a picture that cannot be loaded. The
// pictures left are to be read; their bytes are not kept meanwhile.
std::vector<PictureKey> recall_pictures(AppState& state, const storage::OpenVault& vault,
                                        const std::vector<PictureKey>& pictures, ScanCounter& counter,
                                        PictureScans& scans) {
    std::vector<std::optional<privacy::CapturePrivacyScan>> recalled(pictures.size());
    std::vector<char> unread(pictures.size(), 0);
    util::share_among_threads(pictures.size(), scan_threads(), [&](std::size_t i) {
        const auto bytes = load_picture(vault, pictures[i].first);
        auto known = bytes ? state.recognised_pictures.find(util::sha256_hex(*bytes)) : std::nullopt;
        unread[i] = bytes && !known;
        if (known) recalled[i] = privacy::CapturePrivacyScan{std::move(*known), std::nullopt};
        if (!unread[i]) counter.checked_one();
    });
    std::vector<PictureKey> to_read;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (unread[i]) {
            to_read.push_back(pictures[i]);
        } else {
            scans.insert_or_assign(pictures[i], std::move(recalled[i]));
        }
    }
    return to_read;
}

// Reads the pictures into `scans`: each is loaded under the vault lock and recognised without it,
// so that commands and the recorder use the vault meanwhile. Once the guide is deleted, or the vault
// closed, no further picture is read: those left out stay out of `scans`.
void read_pictures(AppState& state, const std::string& guide_id, const std::vector<PictureKey>& pictures,
                   ScanCounter& counter, PictureScans& scans) {
    std::vector<std::optional<privacy::CapturePrivacyScan>> scanned(pictures.size());
    std::vector<char> read(pictures.size(), 0);
    std::atomic<bool> guide_gone = false;
    util::share_among_threads(pictures.size(), scan_threads(), [&](std::size_t i) {
        std::optional<std::vector<std::uint8_t>> bytes;
        if (guide_gone || !load_guide_picture(state, guide_id, pictures[i].first, bytes)) {
            guide_gone = true;
            return;
        }
        if (bytes) {
            scanned[i] = privacy::scan_capture_privacy_once(state.platform.ocr, state.recognised_pictures, *bytes);
        }
        read[i] = 1;
        counter.checked_one();
    });
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (read[i]) scans.insert_or_assign(pictures[i], std::move(scanned[i]));
    }
}

// Gathers the scanned captures' rows and warnings, and their new findings.
class GuideScan {
public:
    void add(model::CaptureItem& capture, const std::string& label,
             const std::optional<privacy::CapturePrivacyScan>& scanned) {
        // A picture that could not be loaded is not reported; its stored findings still count.
        if (scanned && scanned->warning) {
            warn(capture, label, *scanned->warning);
        } else if (scanned && add_new_findings(capture, scanned->findings)) {
            changed_ = true;
        }
        for (const auto& f : capture.privacy_findings) {
            result_.findings.push_back({capture.id, label, f.id, f.kind, f.rect, f.status});
        }
    }

    bool changed() const { return changed_; }
    model::PrivacyScanResult take_result(std::string guide_id) {
        result_.guide_id = std::move(guide_id);
        return std::move(result_);
    }

private:
    // A missing language pack fails every picture alike: it is reported at the first one only.
    void warn(const model::CaptureItem& capture, const std::string& label, const std::string& message) {
        const bool about_language_pack = message.find(capture_texts::kLanguagePackMarker) != std::string::npos;
        if (about_language_pack && language_pack_reported_) return;
        result_.warnings.push_back({capture.id, label, std::string(model::kOcrLanguagePackMissingReason), message});
        language_pack_reported_ = language_pack_reported_ || about_language_pack;
    }

    model::PrivacyScanResult result_;
    bool changed_ = false;
    bool language_pack_reported_ = false;
};

// Adds the new findings of every capture to the guide, stores it when one was added, and gives
// every finding and warning; under the vault lock, with every picture of the guide in `scans`.
Result<model::PrivacyScanResult, std::string> store_scan(AppState& state, const storage::OpenVault& vault,
                                                         model::GuideDocument& guide, const PictureScans& scans) {
    GuideScan scan;
    for_each_labelled_capture(guide.items, [&](model::CaptureItem& capture, const std::string& label) {
        scan.add(capture, label, scans.at(picture_key(capture)));
    });
    if (scan.changed()) {
        if (auto stored = with_vault_message(storage::store_guide(vault, guide, state.platform.clock)); !stored) {
            return unexpected(std::move(stored).error());
        }
    }
    return scan.take_result(guide.guide_id);
}

// Stores the guide and, when there is one, the masked picture in the place of the capture's file:
// in the guide and in every revision, other guide and recovery copy that shows that file, so that
// none shows what the mask hides; each takes `change_copy` first. The guide, its copies and the
// picture they name agree whatever happens.
Result<void, std::string> store_masked_guide(const storage::OpenVault& vault, const model::GuideDocument& guide,
                                             const model::CaptureItem& capture,
                                             const std::vector<std::uint8_t>* masked_picture,
                                             const platform::Clock& clock, const storage::CopyChange& change_copy) {
    if (!masked_picture) return with_vault_message(storage::store_guide(vault, guide, clock));
    return with_vault_message(storage::store_guide_with_replaced_picture(vault, guide, capture.image_file,
                                                                         *masked_picture, clock, change_copy));
}

}  // namespace

bool is_duplicate_finding(const model::Rect& stored, const model::Rect& found) {
    const double left = std::max(stored.x, found.x);
    const double right = std::min(stored.x + stored.w, found.x + found.w);
    if (left >= right) return false;
    const double top = std::max(stored.y, found.y);
    const double bottom = std::min(stored.y + stored.h, found.y + found.h);
    if (top >= bottom) return false;
    const double smaller = std::max(std::min(stored.w * stored.h, found.w * found.h), 1.0);
    return (right - left) * (bottom - top) / smaller >= kDuplicateOverlap;
}

Result<model::PrivacyScanResult, std::string> scan_guide_privacy(AppState& state, std::string guide_id,
                                                                 const ScanProgress& progress) {
    PictureScans scans;
    ScanCounter counter(progress);
    // Read the guide and its pictures under the lock, recognise those not read before without it,
    // and again: until the guide as stored shows no picture that was not scanned, its own or one
    // changed meanwhile.
    for (;;) {
        std::vector<PictureKey> unread;
        {
            auto vault = state.vault_handle->lock();
            if (!vault->has_value()) return unexpected(std::string(messages::kVaultUnavailable));
            auto guide = with_vault_message(storage::load_guide(**vault, guide_id));
            if (!guide) return unexpected(std::move(guide).error());
            const std::vector<PictureKey> unscanned = unscanned_pictures(guide->items, scans);
            if (unscanned.empty()) return store_scan(state, **vault, *guide, scans);
            counter.add(unscanned.size());
            unread = recall_pictures(state, **vault, unscanned, counter, scans);
            if (unread.empty()) return store_scan(state, **vault, *guide, scans);
        }
        read_pictures(state, guide_id, unread, counter, scans);
    }
}

Result<model::PrivacyScanResult, std::string> scan_guide_privacy_reporting(platform::AppHandle& app, AppState& state,
                                                                           std::string guide_id) {
    const std::string id = guide_id;
    return scan_guide_privacy(state, std::move(guide_id), [&app, &id](std::uint64_t checked, std::uint64_t total) {
        app.emit(capture_texts::kScanProgressEvent,
                 model::write_compact(model::PrivacyScanProgress{id, checked, total}));
    });
}

Result<model::CaptureItem, std::string> apply_privacy_mask(AppState& state, std::string guide_id,
                                                           std::string capture_id,
                                                           std::vector<std::string> finding_ids) {
    auto vault = state.vault_handle->lock();
    if (!vault->has_value()) return unexpected(std::string(messages::kVaultUnavailable));
    const storage::OpenVault& open = **vault;
    auto guide = with_vault_message(storage::load_guide(open, guide_id));
    if (!guide) return unexpected(std::move(guide).error());
    model::CaptureItem* capture = nullptr;
    exporter::for_each_exported_capture(guide->items, [&](model::CaptureItem& c) {
        if (capture == nullptr && c.id == capture_id) capture = &c;
    });
    if (capture == nullptr) return unexpected(std::string(messages::kCaptureNotFound));

    auto picture = storage::load_capture_image(open, capture->image_file);
    const std::string unmasked_sha256 = picture ? util::sha256_hex(*picture) : std::string();
    std::vector<model::Rect> masked_areas;
    for (const auto& id : finding_ids) {
        const auto finding = std::ranges::find(capture->privacy_findings, id, &model::PrivacyFinding::id);
        if (finding == capture->privacy_findings.end()) continue;
        // Only a finding that is really pixelated counts as masked; otherwise it stays to be dealt with.
        if (!picture) continue;
        auto masked = image::mosaic_image_region(*picture, finding->rect);
        if (!masked) continue;
        *picture = std::move(masked).value();
        masked_areas.push_back(finding->rect);
        model::record_mask(*capture, *finding);
    }
    if (picture) {
        capture->sha256 = util::sha256_hex(*picture);
        state.recognised_pictures.keep_masked(unmasked_sha256, capture->sha256, masked_areas);
    }
    // Every step that shows the picture, in this guide and in its stored copies, loses what the mask
    // hides in its texts; the other captures of the picture here take the mask at once.
    storage::CopyChange mask_copy_texts;
    if (!masked_areas.empty()) {
        const std::string shown = storage::capture_file_name(capture->image_file);
        storage::follow_masked_capture(*guide, shown, model::CaptureItem(*capture));
        mask_texts_showing(*guide, shown);
        mask_copy_texts = [shown](model::GuideDocument& copy) { return mask_texts_showing(copy, shown); };
    }
    model::CaptureItem result = *capture;
    if (auto stored = store_masked_guide(open, *guide, *capture, picture ? &*picture : nullptr, state.platform.clock,
                                         mask_copy_texts);
        !stored) {
        return unexpected(std::move(stored).error());
    }
    return result;
}

}  // namespace zv::commands
