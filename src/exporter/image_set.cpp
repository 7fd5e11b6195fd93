/*
 * Writes each stored picture of a guide's steps as a separate image file, in PNG or JPEG.
 * write_image_set() does the work for both; the ImageEncoding passed in supplies the encoder and
 * the file extension. Rendering and encoding happen in the function given to a StepPictureQueue,
 * while the loop over the guide takes the results, names them and writes them.
 */
#include "exporter/image_set.hpp"

#include <filesystem>
#include <variant>

#include "capture/captured_image.hpp"
#include "exporter/exported_captures.hpp"
#include "exporter/output_files.hpp"
#include "exporter/render.hpp"
#include "exporter/step_picture_queue.hpp"
#include "exporter/step_png.hpp"

namespace zv::exporter {
namespace {

using Encoder = Result<std::vector<std::uint8_t>, std::string> (*)(const RgbaImage& image);

struct ImageEncoding {
    Encoder encode;
    std::string_view extension;
};

// Only top-level steps are numbered and written; a capture without a stored picture keeps its
// position, so the names of the others do not depend on it.
ExportOutcome write_image_set(const ExportJob& job, const ImageEncoding& encoding) {
    const std::filesystem::path folder(job.output_path);
    if (auto created = create_output_folder(folder); !created) return unexpected(std::move(created).error());
    // The function refers to the job and the encoding, which both outlive the queue.
    StepPictureQueue<std::vector<std::uint8_t>> rendered(
        step_capture_order(job.guide.items, false),
        [&job, &encoding](const model::CaptureItem& capture) -> Result<std::vector<std::uint8_t>, std::string> {
            const auto stored = job.pictures.find(capture.image_file);
            if (stored == job.pictures.end()) return unexpected(std::string());  // never taken
            auto image = render_step_image(stored->second, capture, job.guide.metadata.brand_color);
            if (!image) return unexpected(std::move(image).error());
            return encoding.encode(*image);
        });
    std::uint64_t total = 0;
    // Items of other kinds take no number.
    std::size_t step_number = 0;
    for (const auto& item : job.guide.items) {
        const auto* step = std::get_if<model::StepItem>(&item.value);
        if (!step) continue;
        ++step_number;
        std::size_t position = 0;
        for (const auto& capture : step->captures) {
            ++position;
            const auto stored = job.pictures.find(capture.image_file);
            // Must come before take(): it is the same lookup as in the queue's function, whose
            // empty error would otherwise end the export without a message.
            if (stored == job.pictures.end()) continue;
            auto encoded = rendered.take(capture);
            // The first failure ends the export; files already written for earlier captures are
            // not removed here.
            if (!encoded) return unexpected(ExportError::output_failed(std::move(encoded).error()));
            const auto name = step_picture_name(step_number, position, encoding.extension);
            if (auto written = write_output_file(folder / name, *encoded); !written) {
                return unexpected(std::move(written).error());
            }
            // Adds up the bytes of the encoded images, the size the export reports.
            total += encoded->size();
        }
    }
    return model::ExportResult{job.output_path, total};
}

}  // namespace

ExportOutcome write_png_set(const ExportJob& job) { return write_image_set(job, {capture::encode_rgba_png, "png"}); }

ExportOutcome write_jpeg_set(const ExportJob& job) { return write_image_set(job, {encode_jpeg, "jpg"}); }

}  // namespace zv::exporter
