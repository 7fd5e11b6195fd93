/*
 * Turns the pictures lying directly in one folder into a guide with one step each. The folder is
 * listed and sorted first, then each file is read, made a staged capture and wrapped in a step.
 * The guide and the staged pictures go to the vault together at the end. Failures in these stages
 * return at once, so that last store is reached only when every listed picture has become a step.
 */
#include "importer/image_folder_import.hpp"

#include <algorithm>
#include <vector>

#include "image/image_codec.hpp"
#include "importer/file_name.hpp"
#include "importer/import_texts.hpp"
#include "importer/imported_guide.hpp"
#include "importer/picture_capture.hpp"
#include "importer/too_large.hpp"
#include "util/ascii.hpp"
#include "util/os_error_text.hpp"
#include "util/read_file.hpp"

namespace zv::importer {
namespace {

constexpr std::string_view kEnglish = "en-US";

// A picture file larger than the most its decoded pixels may take is no screenshot.
constexpr std::uint64_t kMaxPictureFileBytes = image::kMaxDecodedImageBytes;

// The default also replaces a stem that is not valid UTF-8, since file_stem gives none for it.
std::string stem_of(const std::filesystem::path& path) {
    return file_stem(path).value_or(std::string(texts::kDefaultPictureStem));
}

// Only the exact tag "en-US" gets the English sentence; "en" gets the Japanese one. For "en-US", 2
// and "login" the result is "Step 2: Check login."
std::string sentence_for(const std::string& language, std::size_t n, const std::string& stem) {
    if (language == kEnglish) return "Step " + std::to_string(n) + ": Check " + stem + ".";
    return "手順 " + std::to_string(n) + ": " + stem + " の画面を確認します。";
}

// The supported pictures of the folder, sorted by their path's bytes, component by component.
Result<std::vector<std::filesystem::path>, ImportError> list_pictures(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return unexpected(ImportError::failed(util::os_error_text(error)));
    std::vector<std::filesystem::path> pictures;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (error) break;
        if (is_supported_image_file(entries->path())) pictures.push_back(entries->path());
    }
    // A directory iterator promises no order, so this sort decides the step numbers. The
    // comparison is by bytes, not by numeric value: "10.png" comes before "2.png".
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

}  // namespace

bool is_supported_image_file(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload reports a vanished file or a broken link without throwing, and such
    // an entry then counts as unsupported. A folder named "a.png" is turned away here too.
    if (!std::filesystem::is_regular_file(path, error) || error) return false;
    const auto extension = file_extension(path);
    if (!extension) return false;
    const std::string lower = util::ascii_lowercase(*extension);
    return lower == "png" || lower == "jpg" || lower == "jpeg";
}

Result<model::GuideDocument, ImportError> import_image_folder(const std::filesystem::path& folder,
                                                              const std::string& title, const std::string& language,
                                                              const storage::OpenVault& vault,
                                                              const platform::Clock& clock) {
    std::error_code error;
    // This is also false when the path is a plain file or cannot be examined, so those cases share
    // the message of a missing folder.
    if (!std::filesystem::is_directory(folder, error)) {
        return unexpected(ImportError::failed(std::string(texts::kFolderNotFound)));
    }
    auto pictures = list_pictures(folder);
    if (!pictures) return unexpected(std::move(pictures).error());
    if (pictures->empty()) return unexpected(ImportError::failed(std::string(texts::kNoPicturesInFolder)));

    // Staging begins only once there is at least one picture to import.
    auto staged = stage_import_pictures(vault);
    if (!staged) return unexpected(std::move(staged).error());
    // Read once, so that the guide and all of its steps carry the same time.
    const std::string import_time = platform::format_rfc3339_utc(clock.now());
    const ImportKind& kind = image_folder_import();
    std::vector<model::GuideItem> steps;
    // Counts from 1 because n is also the number shown in the step's sentence; the list index is n
    // - 1.
    for (std::size_t n = 1; n <= pictures->size(); ++n) {
        const auto& path = (*pictures)[n - 1];
        auto bytes = util::read_file(path, kMaxPictureFileBytes);
        // Told apart from other read errors so that the message can name the file and the limit.
        if (!bytes && bytes.error() == std::errc::file_too_large) {
            return unexpected(ImportError::failed(too_large(texts::kPictureFileTooLarge, path.filename().string(),
                                                            texts::kFileLimit, kMaxPictureFileBytes)));
        }
        if (!bytes) return unexpected(ImportError::failed(util::os_error_text(bytes.error())));
        auto capture = store_picture_as_capture(kind, *bytes, *staged);
        if (!capture) return unexpected(ImportError::failed(std::move(capture).error().message));
        auto step = new_imported_step(kind, language, sentence_for(language, n, stem_of(path)), import_time,
                                      std::move(capture).value());
        if (!step) return unexpected(ImportError::failed(std::string(texts::kRandomUnavailable)));
        steps.push_back({std::move(*step)});
    }

    // Needs the same staging object that the loop filled, as the steps refer to pictures held
    // there.
    return store_imported_guide(kind, language, title, import_time, std::move(steps), *staged, vault, clock);
}

}  // namespace zv::importer
