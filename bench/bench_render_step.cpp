// Cost of one finished step picture at 1920 × 1080: decoding the stored PNG, six annotations of
// different kinds, a two-line caption band and encoding the result as PNG, against the floor of
// decoding and encoding the same picture without any drawing. Both sides run in alternating rounds
// after the same warm-up; each figure is the best mean over the rounds.

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "exporter/export_context.hpp"
#include "exporter/picture/annotation_drawing.hpp"
#include "exporter/picture/caption_band.hpp"
#include "exporter/picture/render.hpp"
#include "image/image_codec.hpp"

namespace {

using namespace zv;
using exporter::RgbaImage;

constexpr int kRounds = 15;
constexpr int kRunsPerRound = 4;
const std::string kCaption =
    "設定画面の「ネットワーク」タブを開き、プロキシサーバーのアドレスとポート番号を入力してから「適用」を押します";

// A desktop-like picture: flat panels with some texture, which compresses like a screenshot.
RgbaImage screenshot() {
    RgbaImage image = exporter::blank_image(1920, 1080, exporter::Rgba{241, 245, 249, 255});
    for (std::uint32_t y = 0; y < 1080; ++y) {
        for (std::uint32_t x = 0; x < 1920; ++x) {
            if ((x / 240 + y / 135) % 3 == 0) {
                exporter::set_pixel(image, x, y,
                                    {static_cast<std::uint8_t>(x / 8), static_cast<std::uint8_t>(y / 5), 200, 255});
            } else if (y % 24 < 14 && x % 300 < 180) {
                exporter::set_pixel(image, x, y, {30, 41, 59, 255});
            }
        }
    }
    return image;
}

model::AnnotationItem annotation(const char* kind, model::AnnotationGeometry geometry) {
    model::AnnotationItem item;
    item.kind = kind;
    item.geometry = std::move(geometry);
    return item;
}

model::CaptureItem six_annotations() {
    model::CaptureItem capture;
    capture.image_file = "images/cap-bench.png";
    capture.annotations = {
        annotation("box", {model::RectShape{400, 300, 320, 80}}),
        annotation("arrow", {model::LineShape{{900, 700, 720, 380}}}),
        annotation("badge", {model::PointShape{380, 290}}),
        annotation("callout", {model::RectShape{1200, 120, 360, 140}}),
        annotation("ellipse", {model::RectShape{1300, 600, 420, 200}}),
        annotation("magnifier", {model::RectShape{100, 800, 200, 120}}),
    };
    return capture;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Best {
    double value = 1e300;
    void take(double ms) { value = std::min(value, ms); }
};

double mean_ms(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRunsPerRound; ++i) run();
    return ms_since(start) / kRunsPerRound;
}

void must(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
}

}  // namespace

int main() {
    const RgbaImage picture = screenshot();
    const auto stored = zv::image::encode_png(picture).value();
    const model::CaptureItem capture = six_annotations();
    const exporter::CaptionMap captions = {{capture.image_file, kCaption}};
    const exporter::RenderContext render{&captions};
    const platform::TextDrawing& text = render.text();

    const auto full = [&] {
        auto rendered = exporter::render_step_image(stored, capture, std::nullopt, render);
        must(rendered.has_value(), "render");
        must(zv::image::encode_png(*rendered).has_value(), "encode");
    };
    const auto floor = [&] {
        auto decoded = zv::image::decode_image(stored);
        must(decoded.has_value(), "decode");
        must(zv::image::encode_png(*decoded).has_value(), "encode");
    };
    volatile std::uint8_t sink = 0;  // keeps the copies from being optimised away
    const auto decode = [&] { must(zv::image::decode_image(stored).has_value(), "decode"); };
    const auto annotate = [&] {
        RgbaImage copy = picture;
        exporter::draw_spotlights(copy, capture.annotations);
        exporter::draw_annotations(copy, capture.annotations);
        sink = copy.pixels[copy.pixels.size() / 2];
    };
    const auto caption = [&] {
        RgbaImage copy = picture;
        exporter::draw_telop_caption(copy, kCaption, text);
        sink = copy.pixels[copy.pixels.size() / 2];
    };
    const auto render_only = [&] {
        auto rendered = exporter::render_step_image(stored, capture, std::nullopt, render);
        must(rendered.has_value(), "render");
    };
    const auto encode = [&] { must(zv::image::encode_png(picture).has_value(), "encode"); };

    full();  // warm-up: fonts, allocator, caches
    floor();
    Best b_full, b_floor, b_render, b_decode, b_annotate, b_caption, b_encode;
    for (int round = 0; round < kRounds; ++round) {
        b_full.take(mean_ms(full));
        b_floor.take(mean_ms(floor));
        b_decode.take(mean_ms(decode));
        b_annotate.take(mean_ms(annotate));
        b_caption.take(mean_ms(caption));
        b_render.take(mean_ms(render_only));
        b_encode.take(mean_ms(encode));
    }
    std::printf("render_step_image + PNG encode, 1920x1080, 6 annotations + 2-line caption: %.2f ms (goal < 30)\n",
                b_full.value);
    std::printf(
        "  render_step_image alone %.2f ms; split: decode %.2f ms, annotations %.2f ms, caption %.2f ms "
        "(each on a fresh copy of the picture), PNG encode %.2f ms\n",
        b_render.value, b_decode.value, b_annotate.value, b_caption.value, b_encode.value);
    std::printf("floor: plain PNG decode + encode of the same picture: %.2f ms\n", b_floor.value);
    return 0;
}
