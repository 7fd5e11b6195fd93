#include "exporter/packages/json_folder.hpp"

#include <filesystem>
#include <unordered_set>

#include "exporter/exported_captures.hpp"
#include "exporter/output_batch.hpp"
#include "exporter/output_files.hpp"
#include "util/text_bytes.hpp"
#include "util/unicode_text.hpp"

namespace zv::exporter {
namespace {

constexpr std::string_view kGuideFileName = "guide.json";
constexpr std::string_view kImagesFolder = "images";
constexpr std::string_view kFallbackImageName = "image.png";
constexpr std::size_t kInitialJsonCapacity = 128;

// The last component of a picture's name. Names come from the guide: anything that could climb out
// of the images folder, or is no valid text, is replaced by the fallback name.
std::string picture_file_name(std::string_view key) {
    const auto slash = key.find_last_of("/\\");
    const std::string_view last = slash == std::string_view::npos ? key : key.substr(slash + 1);
    if (last.empty() || last == "." || last == ".." || util::utf8_lossy(last) != last) {
        return std::string(kFallbackImageName);
    }
    return std::string(last);
}

}  // namespace

std::string format_guide_json(const model::GuideDocument& guide) {
    std::string text;
    text.reserve(kInitialJsonCapacity);
    model::write_guide_json_pretty(guide, text);
    return text;
}

ExportOutcome write_json_folder(const ExportJob& job) {
    const std::filesystem::path folder(job.output_path);
    const auto images = folder / kImagesFolder;
    if (auto created = create_output_folder(images); !created) return unexpected(std::move(created).error());
    auto files = OutputBatch::create(folder);
    if (!files) return unexpected(std::move(files).error());

    std::uint64_t total = 0;
    std::unordered_set<std::string> written_names;  // a picture shown twice is written once
    Result<void, ExportError> pictures_added;
    for_each_exported_capture(job.guide.items, [&](const model::CaptureItem& capture) {
        if (!pictures_added || !written_names.insert(capture.image_file).second) return;
        const auto bytes = job.pictures.load(capture.image_file);
        if (!bytes) return;
        pictures_added = files->add(images / picture_file_name(capture.image_file), *bytes);
        total += bytes->size();
    });
    if (!pictures_added) return unexpected(std::move(pictures_added).error());
    // The guide after its pictures, as every file takes its name in turn.
    const auto text = format_guide_json(job.guide);
    const auto guide_file = folder / kGuideFileName;
    if (auto added = files->add(guide_file, util::text_bytes(text)); !added)
        return unexpected(std::move(added).error());
    if (auto committed = files->commit(); !committed) return unexpected(std::move(committed).error());
    return model::ExportResult{guide_file.string(), total + text.size()};
}

}  // namespace zv::exporter
