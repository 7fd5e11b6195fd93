/*
 * Builds the guide, step and capture rows shared by several imports, taking what differs between
 * them from an ImportKind. A caller begins a staging, makes a capture and a step for each unit,
 * and hands the finished steps to the final store. That store creates the guide around them, draws
 * its id and saves it with the staged pictures. The row builders give nullopt when no random id
 * can be drawn, while the functions that touch the vault turn its errors into an ImportError with
 * a text.
 */
#include "importer/imported_guide.hpp"

#include "importer/import_texts.hpp"
#include "storage/vault_error.hpp"
#include "util/uuid.hpp"

namespace zv::importer {
namespace {

constexpr std::string_view kImagePrefix = "images/";
constexpr std::string_view kPngExtension = ".png";

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// string views in it point at literals, which live as long.
const ImportKind& step_recorder_import() {
    static const ImportKind kind{model::GuideMode::ProblemReport,
                                 "PSRインポート",
                                 "PSR取り込み",
                                 "psr.exe 形式から変換",
                                 model::SystemContext{},
                                 "step-psr-",
                                 "cap-psr-",
                                 "display-1",
                                 true};
    return kind;
}

// Without a subtitle here, new_imported_guide leaves the guide's subtitle untouched.
const ImportKind& image_folder_import() {
    static const ImportKind kind{model::GuideMode::HowTo,
                                 "画像インポート",
                                 "画像取り込み",
                                 std::nullopt,
                                 model::SystemContext{},
                                 "step-imp-",
                                 "cap-imp-",
                                 "display-1",
                                 true};
    return kind;
}

// Unlike the other two kinds, this one fills in the system context and names each image file by a
// UUID separate from the capture's id.
const ImportKind& video_frame_import() {
    static const ImportKind kind{model::GuideMode::HowTo,
                                 "",
                                 "video-import",
                                 std::nullopt,
                                 model::SystemContext{.os_version = "Windows", .cpu = "x64", .ram_gb = 0.0},
                                 "step-",
                                 "cap-",
                                 "video-import",
                                 false};
    return kind;
}

// The prefix is joined as it stands, so it must bring its own separator: "step-imp-" is followed
// directly by the UUID.
std::optional<std::string> new_import_id(std::string_view prefix) {
    auto uuid = util::random_uuid_v4();
    if (!uuid) return std::nullopt;
    return std::string(prefix) + *uuid;
}

model::GuideDocument new_imported_guide(const ImportKind& kind, const std::string& language, const std::string& title,
                                        const std::string& import_time) {
    model::GuideDocument guide;
    guide.mode = kind.mode;
    guide.source_language = language;
    guide.languages = {language};
    guide.metadata.title = {{language, title}};
    // Set only when the kind has one, under the same single language as the title.
    if (kind.subtitle) guide.metadata.subtitle = model::LocalizedText{{language, std::string(*kind.subtitle)}};
    guide.metadata.author = std::string(kind.author);
    guide.metadata.created_at = import_time;
    guide.metadata.updated_at = import_time;
    guide.metadata.tags = {std::string(kind.tag)};
    guide.system_context = kind.system_context;
    return guide;
}

// Without a capture the step is still made, with an empty capture list. The id is drawn first, so
// a failure returns before anything is built.
std::optional<model::StepItem> new_imported_step(const ImportKind& kind, const std::string& language,
                                                 const std::string& sentence, const std::string& import_time,
                                                 std::optional<model::CaptureItem> capture) {
    auto id = new_import_id(kind.step_prefix);
    if (!id) return std::nullopt;
    model::StepItem step;
    step.id = std::move(*id);
    step.action = model::ActionInfo{.type = "manual", .timestamp = import_time};
    step.text = {{language, model::StepInstructionEntry{.instruction = sentence, .edited = false}}};
    if (capture) step.captures.push_back(std::move(*capture));
    return step;
}

std::optional<model::CaptureItem> new_imported_capture(const ImportKind& kind, std::string sha256, std::uint32_t width,
                                                       std::uint32_t height) {
    auto id = new_import_id(kind.capture_prefix);
    // When the flag is set, name is a copy of the id and the file becomes "images/cap-imp-", the
    // UUID and ".png" for a folder import. Otherwise a second UUID is drawn, and the file name
    // carries no capture prefix.
    auto name = kind.image_file_from_capture_id ? id : util::random_uuid_v4();
    if (!id || !name) return std::nullopt;
    model::CaptureItem capture;
    capture.image_file = std::string(kImagePrefix) + *name + std::string(kPngExtension);
    // Moving the id out is harmless to the image file, whose name was copied into a string of its
    // own.
    capture.id = std::move(*id);
    capture.sha256 = std::move(sha256);
    capture.display_id = std::string(kind.display_id);
    capture.width = width;
    capture.height = height;
    return capture;
}

// On failure the guide keeps the id it had.
bool assign_guide_id(model::GuideDocument& guide) {
    auto id = new_import_id("guide-");
    if (!id) return false;
    guide.guide_id = std::move(*id);
    return true;
}

// Takes over the steps, whose captures must name pictures already stored in `staged`. The returned
// guide is the same object that was passed to the vault, id included.
Result<model::GuideDocument, ImportError> store_imported_guide(const ImportKind& kind, const std::string& language,
                                                               const std::string& title, const std::string& import_time,
                                                               std::vector<model::GuideItem> steps,
                                                               storage::StagedCaptures& staged,
                                                               const storage::OpenVault& vault,
                                                               const platform::Clock& clock) {
    model::GuideDocument guide = new_imported_guide(kind, language, title, import_time);
    // The id has to be in place before the guide is stored below.
    if (!assign_guide_id(guide)) return unexpected(ImportError::failed(std::string(texts::kRandomUnavailable)));
    guide.items = std::move(steps);
    if (auto stored = storage::store_guide_with_captures(staged, vault, guide, clock); !stored) {
        return unexpected(ImportError::failed(std::string(storage::message(stored.error()))));
    }
    return guide;
}

// The staging is moved out to the caller, who passes it to each picture store and finally to
// store_imported_guide.
Result<storage::StagedCaptures, ImportError> stage_import_pictures(const storage::OpenVault& vault) {
    auto staged = storage::StagedCaptures::begin(vault);
    if (!staged) return unexpected(ImportError::failed(std::string(storage::message(staged.error()))));
    return std::move(staged).value();
}

}  // namespace zv::importer
