/*
 * Encodes finished pictures as PNG and supplies the work that the look-ahead queue runs. The
 * queue's callback goes through render_listed_step_picture, which loads the stored bytes by image
 * name and passes them to render_step_picture to be drawn and encoded. Errors travel up as text,
 * unchanged. The remaining helpers name picture files and embed PNG bytes in text.
 */
#include "exporter/picture/step_png.hpp"

#include "exporter/picture/render.hpp"
#include "image/captured_image.hpp"
#include "util/base64.hpp"

namespace zv::exporter {

Result<std::vector<std::uint8_t>, std::string> render_step_png(std::span<const std::uint8_t> stored,
                                                               const model::CaptureItem& capture,
                                                               std::string_view brand_color,
                                                               const RenderContext& render) {
    auto picture = render_step_picture(stored, capture, brand_color, render);
    if (!picture) return unexpected(std::move(picture).error());
    // png is a member and not a local variable, so without the move it would be copied.
    return std::move(picture->png);
}

Result<StepPicture, std::string> render_step_picture(std::span<const std::uint8_t> stored,
                                                     const model::CaptureItem& capture,
                                                     std::optional<std::string_view> brand_color,
                                                     const RenderContext& render) {
    auto image = render_step_image(stored, capture, brand_color, render);
    if (!image) return unexpected(std::move(image).error());
    auto png = zv::image::encode_rgba_png(*image);
    if (!png) return unexpected(std::move(png).error());
    // The size is that of the finished picture after crop, cut-outs and frame, and must be read
    // before the image is moved away below.
    StepPicture picture{std::move(png).value(), image->width, image->height};
    // The PNG has its own buffer by now, so the pixels can go back to this thread for its next
    // render.
    recycle_rendered(std::move(*image));
    return picture;
}

StepPictureAhead::Rendered render_listed_step_picture(const StoredPictures& pictures, const model::CaptureItem& capture,
                                                      std::optional<std::string_view> brand_color,
                                                      const RenderContext& render) {
    const auto stored = pictures.load(capture.image_file);
    if (!stored) return unexpected(std::string());
    return render_step_picture(*stored, capture, brand_color, render);
}

StepPictureAhead step_pictures_ahead(const StoredPictures& pictures, std::optional<std::string_view> brand_color,
                                     std::vector<const model::CaptureItem*> order, const RenderContext& render) {
    // The pool's threads may use the colour after the caller's text is gone, so the callback owns
    // a copy; no colour stays no colour.
    const std::optional<std::string> brand(brand_color);
    // The queue can be neither copied nor moved, because its threads hold its address, so it is
    // built directly in the return statement. The callback keeps its own copy of `pictures`, but
    // one made from a PictureMap still refers to that map.
    return StepPictureAhead(std::move(order), [pictures, brand, render](const model::CaptureItem& capture) {
        return render_listed_step_picture(pictures, capture, brand, render);
    });
}

std::string step_picture_name(std::size_t step_number, std::size_t capture_position, std::string_view extension) {
    constexpr std::size_t kMinDigits = 3;
    auto number = std::to_string(step_number);
    // 7 becomes "007" and 1234 stays as it is; without the test the unsigned subtraction would
    // wrap for four digits.
    if (number.size() < kMinDigits) number.insert(0, kMinDigits - number.size(), '0');
    return "step_" + number + "_" + std::to_string(capture_position) + "." + std::string(extension);
}

void append_png_data_url(std::string& out, std::span<const std::uint8_t> png) {
    out.append("data:image/png;base64,");
    util::append_base64(out, png);
}

}  // namespace zv::exporter
