#pragma once
// The one shape of guide that the step-recorder, image-folder and video-frame imports build: a new
// guide, a step row per imported unit and a capture row per picture, differing only in the values
// of their import kind.

#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "importer/import_error.hpp"
#include "model/guide.hpp"
#include "platform/clock.hpp"
#include "storage/open_vault.hpp"
#include "storage/staged_captures.hpp"
#include "util/result.hpp"

namespace zv::importer {

struct ImportKind {
    model::GuideMode mode;
    std::string_view author;
    std::string_view tag;
    std::optional<std::string_view> subtitle;
    model::SystemContext system_context;
    std::string_view step_prefix;     // followed by a UUID
    std::string_view capture_prefix;  // followed by a UUID
    std::string_view display_id;
    bool image_file_from_capture_id;  // else the picture is named by a UUID of its own
};

const ImportKind& step_recorder_import();
const ImportKind& image_folder_import();
const ImportKind& video_frame_import();

// Ids and names of the import: a prefix and a random UUID. None without the system's random
// generator.
std::optional<std::string> new_import_id(std::string_view prefix);

// A guide with no items yet: every text map holds one entry, under `language`; created and updated
// at `import_time`; no id yet (set with `assign_guide_id`).
model::GuideDocument new_imported_guide(const ImportKind& kind, const std::string& language, const std::string& title,
                                        const std::string& import_time);

// A manual step with the sentence in `language`, done at `import_time`, with the given capture.
std::optional<model::StepItem> new_imported_step(const ImportKind& kind, const std::string& language,
                                                 const std::string& sentence, const std::string& import_time,
                                                 std::optional<model::CaptureItem> capture);

// A capture row of the kind's display, before its picture is stored: a fresh id and the image file
// it is stored under.
std::optional<model::CaptureItem> new_imported_capture(const ImportKind& kind, std::string sha256, std::uint32_t width,
                                                       std::uint32_t height);

// "guide-" and a fresh UUID.
bool assign_guide_id(model::GuideDocument& guide);

// The new guide of an import with `steps` as its items, given its id (drawn after the steps) and
// stored with the pictures its steps staged; fails with the vault's text.
Result<model::GuideDocument, ImportError> store_imported_guide(const ImportKind& kind, const std::string& language,
                                                               const std::string& title, const std::string& import_time,
                                                               std::vector<model::GuideItem> steps,
                                                               storage::StagedCaptures& staged,
                                                               const storage::OpenVault& vault,
                                                               const platform::Clock& clock);

// A fresh staging of the import's pictures; fails with the vault's text.
Result<storage::StagedCaptures, ImportError> stage_import_pictures(const storage::OpenVault& vault);

}  // namespace zv::importer
