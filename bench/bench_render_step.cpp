// Cost of one finished step picture at 1920 × 1080: decoding the stored PNG, six annotations of
// different kinds, a two-line caption band and encoding the result as PNG, against the floor of
// decoding and encoding the same picture without any drawing, with the parts of the cost beside
// them, and beside the six annotations, shapes far larger than the picture as a stored guide may
// hold them (their cost must follow the picture, not their size). The pictures are 100 different screenshot-like ones, each side taking its own turn through
// them; a round's figure is the mean of ten pictures, and each figure the median of alternating
// rounds after a shared warm-up.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "exporter/export_context.hpp"
#include "exporter/picture/annotation_drawing.hpp"
#include "exporter/picture/caption_band.hpp"
#include "exporter/picture/render.hpp"
#include "image/image_codec.hpp"
#include "realistic_screenshot.hpp"
#include "side_by_side.hpp"

namespace {

using namespace zv;
using exporter::RgbaImage;

constexpr std::uint32_t kPictures = 100;
constexpr int kPicturesPerRound = 10;
constexpr int kRounds = 10;  // every side meets every picture
constexpr double kGoalMs = 30;
const std::string kCaption =
    "設定画面の「ネットワーク」タブを開き、プロキシサーバーのアドレスとポート番号を入力してから「適用」を押します";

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

// An ellipse 1.46e17 wide with a stroke of 3,469 pixels whose left end lies in the picture, where
// millions of its steps fall inside, one as wide centred on the picture, and a line 1e17 long
// crossing it.
std::vector<model::AnnotationItem> far_larger_annotations() {
    model::AnnotationStyle wide;
    wide.stroke_width = 3469;
    auto found = annotation("ellipse", {model::RectShape{0, 300, 1.46e17, 400}});
    found.style = wide;
    return {found, annotation("ellipse", {model::RectShape{960 - 7.3e16, 500, 1.46e17, 300}}),
            annotation("arrow", {model::LineShape{{900 - 2.5e16, -5e16, 900 + 2.5e16, 5e16}}})};
}

void must(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
}

// A side that works on the next pictures of its own turn through them, one call for each picture.
std::function<bench::Run()> over_pictures(std::function<void(std::size_t)> work) {
    return [work, next = std::size_t{0}]() mutable {
        return bench::run_here([&] { work(next++ % kPictures); }, kPicturesPerRound);
    };
}

void print_goal(const bench::Figure& figure) {
    std::printf("  %-46s %.2f ms (goal: under %.0f ms, %s)\n", "one finished step picture", figure.median_ms, kGoalMs,
                figure.median_ms < kGoalMs ? "met" : "not met");
}

}  // namespace

int main() {
    const auto stored = bench::realistic_screenshot_pngs(kPictures);
    std::vector<RgbaImage> pictures;
    for (const auto& png : stored) pictures.push_back(image::decode_image(png).value());
    const model::CaptureItem capture = six_annotations();
    const auto far_larger = far_larger_annotations();
    const exporter::CaptionMap captions = {{&capture, kCaption}};
    const exporter::RenderContext render{&captions};
    const platform::TextDrawing& text = render.text();

    volatile std::uint8_t sink = 0;  // keeps the copies from being optimised away
    const auto figures = bench::measure_sides(
        {
            over_pictures([&](std::size_t i) {
                auto rendered = exporter::render_step_image(stored[i], capture, std::nullopt, render);
                must(rendered.has_value(), "render");
                must(image::encode_png(*rendered).has_value(), "encode");
            }),
            over_pictures([&](std::size_t i) {
                auto decoded = image::decode_image(stored[i]);
                must(decoded.has_value(), "decode");
                must(image::encode_png(*decoded).has_value(), "encode");
            }),
            over_pictures([&](std::size_t i) {
                must(exporter::render_step_image(stored[i], capture, std::nullopt, render).has_value(), "render");
            }),
            over_pictures([&](std::size_t i) { must(image::decode_image(stored[i]).has_value(), "decode"); }),
            over_pictures([&](std::size_t i) {
                RgbaImage copy = pictures[i];
                exporter::draw_annotations(copy, capture.annotations);
                sink = copy.pixels[copy.pixels.size() / 2];
            }),
            over_pictures([&](std::size_t i) {
                RgbaImage copy = pictures[i];
                exporter::draw_annotations(copy, far_larger);
                sink = copy.pixels[copy.pixels.size() / 2];
            }),
            over_pictures([&](std::size_t i) {
                RgbaImage copy = pictures[i];
                exporter::draw_telop_caption(copy, kCaption, text);
                sink = copy.pixels[copy.pixels.size() / 2];
            }),
            over_pictures([&](std::size_t i) { must(image::encode_png(pictures[i]).has_value(), "encode"); }),
        },
        kRounds);

    std::printf("One step picture of 1920x1080 with 6 annotations and a 2-line caption, %u different screenshots\n",
                kPictures);
    bench::print_figure("render_step_image + PNG encode", figures[0]);
    bench::print_figure("floor: plain PNG decode + encode", figures[1]);
    print_goal(figures[0]);
    bench::print_ratio("ours/floor", figures[0], figures[1]);
    std::printf("  the parts (drawing each on a fresh copy of the decoded picture):\n");
    bench::print_figure("render_step_image alone", figures[2]);
    bench::print_figure("decode", figures[3]);
    bench::print_figure("annotations", figures[4]);
    bench::print_figure("three shapes far larger than the picture", figures[5]);
    bench::print_figure("caption", figures[6]);
    bench::print_figure("PNG encode", figures[7]);
    bench::print_ratio("far larger shapes/six annotations", figures[5], figures[4]);
    return 0;
}
