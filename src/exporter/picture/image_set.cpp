#include "exporter/picture/image_set.hpp"

#include <filesystem>
#include <variant>

#include "exporter/exported_captures.hpp"
#include "exporter/output_batch.hpp"
#include "exporter/output_files.hpp"
#include "exporter/picture/render.hpp"
#include "exporter/picture/step_picture_queue.hpp"
#include "exporter/picture/step_png.hpp"
#include "image/captured_image.hpp"

namespace zv::exporter {
namespace {

using Encoder = Result<std::vector<std::uint8_t>, std::string> (*)(const RgbaImage& image);

struct ImageEncoding {
    Encoder encode;
    std::string_view extension;
};

// Only top-level steps are numbered and written; a capture without a stored picture keeps its
// position, so the names of the others do not depend on it. The pictures take their names together,
// once every one is made.
ExportOutcome write_image_set(const ExportJob& job, const ImageEncoding& encoding) {
    const std::filesystem::path folder(job.output_path);
    if (auto created = create_output_folder(folder); !created) return unexpected(std::move(created).error());
    auto files = OutputBatch::create(folder);
    if (!files) return unexpected(std::move(files).error());
    // A capture without a stored picture gives no file (none), one that fails to render fails the set.
    using Encoded = std::optional<std::vector<std::uint8_t>>;
    StepPictureQueue<Encoded> rendered(
        step_capture_order(job.guide.items, false),
        [&job, &encoding](const model::CaptureItem& capture) -> Result<Encoded, std::string> {
            const auto stored = job.pictures.load(capture.image_file);
            if (!stored) return Encoded();
            auto image = render_step_image(*stored, capture, job.guide.metadata.brand_color, job.render);
            if (!image) return unexpected(std::move(image).error());
            auto encoded = encoding.encode(*image);
            if (!encoded) return unexpected(std::move(encoded).error());
            return Encoded(std::move(encoded).value());
        });
    std::uint64_t total = 0;
    std::size_t step_number = 0;
    for (const auto& item : job.guide.items) {
        const auto* step = std::get_if<model::StepItem>(&item.value);
        if (!step) continue;
        ++step_number;
        std::size_t position = 0;
        for (const auto& capture : step->captures) {
            ++position;
            auto encoded = rendered.take(capture);
            if (!encoded) return unexpected(ExportError::output_failed(std::move(encoded).error()));
            if (!*encoded) continue;
            const auto name = step_picture_name(step_number, position, encoding.extension);
            if (auto added = files->add(folder / name, **encoded); !added) return unexpected(std::move(added).error());
            total += (*encoded)->size();
        }
    }
    if (auto committed = files->commit(); !committed) return unexpected(std::move(committed).error());
    return model::ExportResult{job.output_path, total};
}

}  // namespace

ExportOutcome write_png_set(const ExportJob& job) { return write_image_set(job, {zv::image::encode_rgba_png, "png"}); }

ExportOutcome write_jpeg_set(const ExportJob& job) { return write_image_set(job, {encode_jpeg, "jpg"}); }

}  // namespace zv::exporter
