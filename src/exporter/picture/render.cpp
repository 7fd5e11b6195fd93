#include "exporter/picture/render.hpp"

#include "exporter/export_texts.hpp"
#include "exporter/picture/annotation_drawing.hpp"
#include "exporter/picture/caption_band.hpp"
#include "exporter/picture/picture_edits.hpp"
#include "exporter/picture/render_constants.hpp"
#include "image/image_codec.hpp"
#include "image/image_mosaic.hpp"

namespace zv::exporter {
namespace {

// The pixels handed back on this thread, for the next picture rendered here.
thread_local std::vector<std::uint8_t> spare_pixels;

// Redactions are burned into the stored bytes before anything else is drawn, so that no later
// step (a magnifier, say) can show what they cover. None when the capture has no redaction.
Result<std::optional<std::vector<std::uint8_t>>, std::string> redact(
    std::span<const std::uint8_t> stored, const std::vector<model::AnnotationItem>& annotations) {
    std::optional<std::vector<std::uint8_t>> bytes;
    for (const auto& item : annotations) {
        const auto* r = std::get_if<model::RectShape>(&item.geometry.shape);
        if (item.kind != render::kRedact || !r) continue;
        auto masked = zv::image::mosaic_image_region(bytes ? std::span<const std::uint8_t>(*bytes) : stored,
                                                     model::Rect{r->x, r->y, r->w, r->h});
        if (!masked) return unexpected(std::move(masked).error());
        bytes = std::move(*masked);
    }
    return bytes;
}

}  // namespace

Result<RgbaImage, std::string> render_step_image(std::span<const std::uint8_t> stored,
                                                 const model::CaptureItem& capture,
                                                 std::optional<std::string_view> brand_color,
                                                 const RenderContext& render) {
    auto redacted = redact(stored, capture.annotations);
    if (!redacted) return unexpected(std::move(redacted).error());
    auto decoded = zv::image::decode_image(*redacted ? std::span<const std::uint8_t>(**redacted) : stored,
                                           std::move(spare_pixels));
    if (!decoded) return unexpected(std::string(texts::kImageLoadFailedPrefix) + decoded.error());
    RgbaImage image = std::move(*decoded);

    draw_spotlights(image, capture.annotations);
    draw_annotations(image, capture.annotations);
    if (capture.crop) apply_crop(image, *capture.crop);
    for (const auto& cutout : capture.cutouts) remove_cutout(image, cutout);
    if (capture.frame_style) add_frame(image, capture.frame_style->preset, brand_color);
    draw_caption_for_capture(capture, image, render);
    return image;
}

void recycle_rendered(RgbaImage image) { spare_pixels = std::move(image.pixels); }

void release_spare_pixels() { std::vector<std::uint8_t>().swap(spare_pixels); }

std::size_t spare_pixel_bytes() { return spare_pixels.capacity(); }

Result<std::vector<std::uint8_t>, std::string> encode_jpeg(const RgbaImage& image) {
    auto encoded = zv::image::encode_jpeg(image);
    if (!encoded) return unexpected(std::string(texts::kJpegWriteFailedPrefix) + encoded.error());
    return encoded;
}

}  // namespace zv::exporter
