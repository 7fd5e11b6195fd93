// Renders arbitrary captures over arbitrary picture bytes: annotation lists of every kind and shape
// with any numbers (huge, negative, infinite, NaN), crops, cut-outs, frames and caption bands, over
// tiny valid pictures or raw bytes (huge declared sizes must give the load error). Nothing may
// crash, hang, leak or read out of bounds; a successful rendering's buffer must match its size.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>

#include "exporter/export_context.hpp"
#include "exporter/picture/render.hpp"
#include "image/image_codec.hpp"

namespace {

using namespace zv;

class Input {
public:
    explicit Input(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t byte() {
        if (bytes_.empty()) return 0;
        const std::uint8_t b = bytes_.front();
        bytes_ = bytes_.subspan(1);
        return b;
    }
    // Mostly picture-sized numbers, sometimes any double at all.
    double number() {
        const std::uint8_t kind = byte();
        if (kind % 8 == 0) {
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) bits = (bits << 8) | byte();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        const auto raw = static_cast<std::int16_t>((byte() << 8) | byte());
        return raw / 4.0;
    }
    std::string text(std::size_t most) {
        std::string out;
        for (std::size_t n = byte() % (most + 1); n > 0 && !bytes_.empty(); --n)
            out.push_back(static_cast<char>(byte()));
        return out;
    }
    std::span<const std::uint8_t> rest() const { return bytes_; }

private:
    std::span<const std::uint8_t> bytes_;
};

const char* const kKinds[] = {"box",       "arrow",     "badge",  "callout", "ellipse",
                              "magnifier", "spotlight", "redact", "other"};
const char* const kPresets[] = {"none", "brand_card", "clean_shadow"};
const char* const kEdges[] = {"wave", "jagged", "straight"};

model::AnnotationItem annotation(Input& in) {
    model::AnnotationItem item;
    item.kind = kKinds[in.byte() % std::size(kKinds)];
    switch (in.byte() % 3) {
        case 0: item.geometry.shape = model::RectShape{in.number(), in.number(), in.number(), in.number()}; break;
        case 1: item.geometry.shape = model::LineShape{{in.number(), in.number(), in.number(), in.number()}}; break;
        default: item.geometry.shape = model::PointShape{in.number(), in.number()}; break;
    }
    const std::uint8_t styled = in.byte();
    if (styled & 1) item.style.color = in.text(9);
    if (styled & 2) item.style.stroke_width = in.number();
    if (styled & 4) item.style.font_size = in.number();
    return item;
}

model::CaptureItem capture_item(Input& in) {
    model::CaptureItem c;
    c.image_file = "images/fuzz.png";
    for (int n = in.byte() % 6; n > 0; --n) c.annotations.push_back(annotation(in));
    if (in.byte() & 1) c.crop = model::Rect{in.number(), in.number(), in.number(), in.number()};
    for (int n = in.byte() % 3; n > 0; --n) {
        c.cutouts.push_back(model::CutoutItem{"cut", in.byte() & 1 ? "vertical" : "horizontal", in.number(),
                                              in.number(), kEdges[in.byte() % std::size(kEdges)]});
    }
    if (in.byte() & 1) c.frame_style = model::FrameStyle{kPresets[in.byte() % std::size(kPresets)]};
    return c;
}

// A small valid picture most of the time, so the drawing code gets exercised; else the raw bytes.
std::vector<std::uint8_t> picture(Input& in) {
    if (in.byte() % 4 == 0) return {in.rest().begin(), in.rest().end()};
    const std::uint32_t width = 1 + in.byte() % 96, height = 1 + in.byte() % 96;
    zv::image::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 0x80)};
    const auto seed = in.rest();
    for (std::size_t i = 0; i < image.pixels.size() && !seed.empty(); ++i) image.pixels[i] = seed[i % seed.size()];
    return zv::image::encode_png(image).value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in({data, size});
    const model::CaptureItem item = capture_item(in);
    const bool with_caption = in.byte() & 1;
    const std::string caption = in.text(40);
    const std::string brand = in.text(9);
    const auto bytes = picture(in);

    const exporter::CaptionMap captions = {{&item, caption}};
    const exporter::RenderContext render{with_caption ? &captions : nullptr};
    auto rendered = exporter::render_step_image(bytes, item, brand, render);
    if (rendered && rendered->pixels.size() != std::size_t{rendered->width} * rendered->height * 4) __builtin_trap();
    return 0;
}
