/*
 * Turns a stored picture into the finished one by decoding it and editing the same pixels in
 * place, step after step. The pixel buffer makes a round trip: render_step_image decodes into the
 * thread's spare pixels, the caller uses the image, and recycle_rendered puts the pixels back for
 * the next render on that thread. draw_alike decides from the captures alone whether two renders
 * would match, so a new input to the drawing steps has to be compared there as well.
 */
#include "exporter/picture/render.hpp"

#include <algorithm>
#include <ranges>

#include "exporter/export_texts.hpp"
#include "exporter/picture/annotation_drawing.hpp"
#include "exporter/picture/caption_band.hpp"
#include "exporter/picture/picture_edits.hpp"
#include "exporter/picture/render_constants.hpp"
#include "image/image_codec.hpp"
#include "image/image_texts.hpp"

namespace zv::exporter {
namespace {

// The pixels handed back on this thread, for the next picture rendered here.
thread_local std::vector<std::uint8_t> spare_pixels;

// The message of a stored picture that cannot be decoded: a capture with redactions reports it as the
// mosaic does, which decodes the picture to hide what they cover.
std::string decode_failure(const std::vector<model::AnnotationItem>& annotations, const std::string& error) {
    const bool redacts = std::ranges::any_of(annotations, [](const model::AnnotationItem& item) {
        // A redact item whose geometry is not a rectangle does not count, so its capture gets the
        // plain load message.
        return item.kind == render::kRedact && std::holds_alternative<model::RectShape>(item.geometry.shape);
    });
    return std::string(redacts ? zv::image::texts::kImageDecodeFailed : texts::kImageLoadFailedPrefix) + error;
}

// What an annotation's drawing reads of it.
bool drawn_alike(const model::AnnotationItem& a, const model::AnnotationItem& b) {
    return a.kind == b.kind && a.geometry == b.geometry && a.style.color == b.style.color &&
           a.style.stroke_width == b.style.stroke_width && a.style.font_size == b.style.font_size;
}

bool cut_alike(const model::CutoutItem& a, const model::CutoutItem& b) {
    return a.direction == b.direction && a.start == b.start && a.end == b.end && a.edge_style == b.edge_style;
}

std::string_view frame_preset(const model::CaptureItem& capture) {
    // A capture without a frame style compares equal to one whose preset is "none". The view
    // points into the capture, which must outlive it.
    return capture.frame_style ? std::string_view(capture.frame_style->preset) : render::kNoFrame;
}

const std::string* caption_of(const model::CaptureItem& capture, const RenderContext& render) {
    if (!render.captions) return nullptr;
    // Captions are keyed by the capture's address, so a copy of a capture finds none.
    const auto found = render.captions->find(&capture);
    return found != render.captions->end() ? &found->second : nullptr;
}

}  // namespace

bool draw_alike(const model::CaptureItem& a, const model::CaptureItem& b, const RenderContext& render) {
    const std::string* caption_a = caption_of(a, render);
    const std::string* caption_b = caption_of(b, render);
    // Annotations and cut-outs are compared in order, so the same items in another order count as
    // different. Two captions compare by text; with one or none, the pointers decide: null against
    // null is equal, "A" against null is not.
    return std::ranges::equal(a.annotations, b.annotations, drawn_alike) && a.crop == b.crop &&
           std::ranges::equal(a.cutouts, b.cutouts, cut_alike) && frame_preset(a) == frame_preset(b) &&
           (caption_a && caption_b ? *caption_a == *caption_b : caption_a == caption_b);
}

Result<RgbaImage, std::string> render_step_image(std::span<const std::uint8_t> stored,
                                                 const model::CaptureItem& capture,
                                                 std::optional<std::string_view> brand_color,
                                                 const RenderContext& render) {
    auto decoded = zv::image::decode_image(stored, std::move(spare_pixels));
    if (!decoded) return unexpected(decode_failure(capture.annotations, decoded.error()));
    RgbaImage image = std::move(*decoded);

    // Annotations are drawn before the crop and the cut-outs change the picture's size.
    draw_annotations(image, capture.annotations);
    if (capture.crop) apply_crop(image, *capture.crop);
    // Each cut works on the picture the earlier ones left, so their order matters.
    for (const auto& cutout : capture.cutouts | std::views::take(kMostDrawnCutouts)) remove_cutout(image, cutout);
    if (capture.frame_style) add_frame(image, capture.frame_style->preset, brand_color);
    draw_caption_for_capture(capture, image, render);
    return image;
}

// Replaces what the thread kept before, so it holds one buffer at most.
void recycle_rendered(RgbaImage image) { spare_pixels = std::move(image.pixels); }

// Swapping with an empty temporary gives the memory up, while clear() would keep the capacity.
void release_spare_pixels() { std::vector<std::uint8_t>().swap(spare_pixels); }

std::size_t spare_pixel_bytes() { return spare_pixels.capacity(); }

Result<std::vector<std::uint8_t>, std::string> encode_jpeg(const RgbaImage& image) {
    auto encoded = zv::image::encode_jpeg(image);
    if (!encoded) return unexpected(std::string(texts::kJpegWriteFailedPrefix) + encoded.error());
    return encoded;
}

}  // namespace zv::exporter
