// Writes the seed corpora of the fuzz targets into the folder given, one folder per target: small
// inputs as the program and its tests make them (packages, step-recorder documents, guides, JSON,
// XLIFF, pictures, video clips), so that fuzzing starts past each format's opening. The project
// keeps them in fuzz/corpus; write them again when a format changes:
//   cmake --build build/fuzz --target zv_write_fuzz_corpus && build/fuzz/bin/zv_write_fuzz_corpus fuzz/corpus

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/packages/xliff_export.hpp"
#include "exporter/packages/zip_package.hpp"
#include "image/captured_image.hpp"
#include "image/image_codec.hpp"
#include "model/handbook.hpp"
#include "model/library.hpp"
#include "model/settings.hpp"
#include "support/external_tool.hpp"
#include "support/mixed_guide.hpp"
#include "support/psr_recording.hpp"
#include "support/sample_guide.hpp"
#include "xliff_guide.hpp"

namespace {

using namespace zv;
using Bytes = std::vector<std::uint8_t>;

class Corpus {
public:
    explicit Corpus(std::filesystem::path root) : root_(std::move(root)) {}

    void add(std::string_view target, std::string_view name, std::string_view bytes) const {
        const auto folder = folder_of(target);
        test::write_text_file(folder / name, bytes);
    }
    void add(std::string_view target, std::string_view name, const Bytes& bytes) const {
        add(target, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::filesystem::path folder_of(std::string_view target) const {
        const auto folder = root_ / target;
        std::filesystem::create_directories(folder);
        return folder;
    }

private:
    std::filesystem::path root_;
};

// A small screen-like picture: a title bar, a window, a button and some lines of "text".
image::RgbaImage screen(std::uint32_t width, std::uint32_t height) {
    image::RgbaImage picture{width, height, Bytes(std::size_t{width} * height * 4, 255)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* pixel = &picture.pixels[(std::size_t{y} * width + x) * 4];
            const bool bar = y < height / 8;
            const bool button = x > width * 2 / 3 && y > height * 3 / 4 && y < height * 7 / 8;
            const bool text = y % 6 < 2 && x % 9 < 6 && y > height / 4 && x < width / 2;
            const std::uint8_t shade = bar ? 40 : button ? 90 : text ? 20 : 235;
            pixel[0] = shade, pixel[1] = shade, pixel[2] = static_cast<std::uint8_t>(bar ? 160 : shade);
        }
    }
    return picture;
}

Bytes png_of(std::uint32_t width, std::uint32_t height) {
    return image::encode_rgba_png(screen(width, height)).value();
}
Bytes jpeg_of(std::uint32_t width, std::uint32_t height) { return image::encode_jpeg(screen(width, height)).value(); }

// Whether both packages were written.
bool write_packages(const Corpus& corpus) {
    const model::GuideDocument guide = fixtures::make_mixed_guide();
    exporter::PictureMap pictures;
    for (const auto& file : fixtures::mixed_guide_image_files()) pictures.emplace(file, png_of(40, 30));
    const auto folder = corpus.folder_of("fuzz_package_import");
    model::ExportOptions protected_options;
    protected_options.password = util::WipingBuffer::from_text("pw");  // the password the target tries
    bool all_written = true;
    for (const auto& [name, options] :
         {std::pair{"plain.zvale", model::ExportOptions{}}, std::pair{"protected.zvale", protected_options}}) {
        const auto written =
            exporter::write_zip_package(guide, pictures, (folder / name).string(), "<html><body>guide</body></html>",
                                        exporter::PackageMode::SharedPackage, options, {});
        if (!written) std::fprintf(stderr, "%s: not written\n", name);
        all_written = all_written && written;
    }
    return all_written;
}

void write_recordings(const Corpus& corpus) {
    corpus.add("fuzz_psr_import", "recording.mht",
               test::recorder_mht({{"User left click on \"OK (button)\" in \"Dialog\"", jpeg_of(48, 32)},
                                   {"User keyboard input in \"Search & Replace\" [Enter]", std::nullopt},
                                   {"User right click on \"はい (button)\"", jpeg_of(40, 30)}}));
    corpus.add("fuzz_psr_import", "pages-and-pictures.mht",
               test::line_scan_mht({"Step 1: 設定を開きます", "Step 2: &lt;OK&gt; を押します"},
                                   {test::base64_lines(jpeg_of(32, 24)), test::base64_lines(png_of(32, 24))}));
}

void write_guides_and_json(const Corpus& corpus) {
    std::string pretty;
    model::write_guide_json_pretty(fixtures::make_mixed_guide(), pretty);
    corpus.add("fuzz_guide_reader", "mixed.json", pretty);
    corpus.add("fuzz_guide_reader", "sample.json", model::write_guide_json(fixtures::make_sample_guide()));

    const model::GuideDocument sample = fixtures::make_sample_guide();
    model::LibraryIndexFile index;
    index.entries.push_back({.guide_id = sample.guide_id,
                             .title = "手順",
                             .mode = model::GuideMode::ProblemReport,
                             .step_count = 3,
                             .folder = "problem_report",
                             .tags = {"PSR取り込み"},
                             .created_at = sample.metadata.created_at,
                             .updated_at = sample.metadata.updated_at});
    corpus.add("fuzz_json_reader", "library-index.json", model::write_library_index(index));
    corpus.add("fuzz_json_reader", "settings.json", model::write_app_settings(model::AppSettings{}));
    corpus.add("fuzz_json_reader", "handbook.json",
               model::write_handbook_json({.handbook_id = "hb-1",
                                           .title = "入門",
                                           .guide_ids = {"g-1", "g-2"},
                                           .created_at = "2025-01-01T00:00:00Z",
                                           .updated_at = "2025-01-02T00:00:00Z"}));
    // Arguments as the front end sends them.
    corpus.add("fuzz_json_reader", "export-options.json",
               R"({"includeCheckboxes":false,"password":"pass","encryptZvale":true,"ticketNumber":"T-1",)"
               R"("layoutTemplate":"two_column","gifDelaySeconds":2,"xliffTargetLanguage":"de-DE"})");
    corpus.add("fuzz_json_reader", "capture-scope.json", R"({"kind":"full_screen","displayId":"display-1"})");

    // As the export writes it, and as a translator sends it back, every target filled in.
    const std::string exported = exporter::build_xliff_document(fuzz::xliff_guide(), "en-US");
    std::string translated = exported;
    const std::string_view empty = "<target></target>", filled = "<target>Open the settings</target>";
    for (auto at = translated.find(empty); at != std::string::npos; at = translated.find(empty, at)) {
        translated.replace(at, empty.size(), filled);
    }
    corpus.add("fuzz_xliff_import", "exported.xlf", exported);
    corpus.add("fuzz_xliff_import", "translated.xlf", translated);
    corpus.add("fuzz_xliff_import", "mixed.xlf", exporter::build_xliff_document(fixtures::make_mixed_guide(), "en-US"));
}

void write_pictures(const Corpus& corpus) {
    corpus.add("fuzz_image_decoder", "screen.png", png_of(64, 48));
    corpus.add("fuzz_image_decoder", "screen.jpg", jpeg_of(64, 48));
    corpus.add("fuzz_image_decoder", "capture.png", image::encode_capture_png(screen(50, 20), "display-1")->png);
}

// The render target reads its input as a capture (annotations, crop, cut-outs, frame), a caption,
// a brand colour and then the picture; these seeds lay one out per annotation kind over a real
// picture, with picture-sized numbers (a kind byte that is not a multiple of 8, then two bytes of
// four times the number).
void write_render_inputs(const Corpus& corpus) {
    const auto number = [](Bytes& input, std::int16_t value) {
        const auto quarters = static_cast<std::uint16_t>(value * 4);
        input.insert(input.end(), {1, static_cast<std::uint8_t>(quarters >> 8), static_cast<std::uint8_t>(quarters)});
    };
    const Bytes picture = png_of(64, 48);
    for (std::uint8_t kind = 0; kind < 9; ++kind) {
        const std::uint8_t shape = kind % 3;  // a rectangle, a line or a point
        Bytes input = {1, kind, shape};      // one annotation of this kind
        const auto place = shape == 2 ? std::vector<std::int16_t>{60, 40} : std::vector<std::int16_t>{32, 24, 120, 80};
        for (const std::int16_t value : place) number(input, value);
        input.insert(input.end(), {0, 1});  // no style; a crop
        for (const std::int16_t value : {0, 0, 200, 160}) number(input, value);
        input.insert(input.end(), {1, 0});  // a cut-out across
        number(input, 40);
        number(input, 60);
        input.insert(input.end(), {kind, 1, kind, 1, 3, 'C', 'a', 'p', 0, 0});  // edge, frame, a caption
        input.insert(input.end(), picture.begin(), picture.end());              // the picture as it is
        corpus.add("fuzz_render_step", "annotation-" + std::to_string(kind), input);
    }
}

// An ellipse 1.46e17 wide with a stroke of 3,469 pixels over a 64 x 48 picture, a shape once stepped
// point by point for hours: numbers in full (a kind byte that is a multiple of 8, then the double's
// eight bytes, highest first).
void write_far_wider_ellipse(const Corpus& corpus) {
    const auto exact = [](Bytes& input, double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        input.push_back(0);
        for (int shift = 56; shift >= 0; shift -= 8) input.push_back(static_cast<std::uint8_t>(bits >> shift));
    };
    Bytes input = {1, 4, 0};  // one ellipse, a rectangle
    for (const double value : {0.0, 0.0, 1.46e17, 100.0}) exact(input, value);
    input.push_back(2);  // a stroke
    exact(input, 3469);
    input.insert(input.end(), {0, 0, 0, 0, 0, 0, 1, 63, 47, 'p', 'i', 'x'});  // no more edits; a small picture
    corpus.add("fuzz_render_step", "far-wider-ellipse", input);
}

// Short clips made as the video tests make them, by the ffmpeg program.
// Whether both clips were written.
bool write_clips(const Corpus& corpus) {
    const auto folder = corpus.folder_of("fuzz_video_reader");
    bool all_written = true;
    for (const auto& [name, encoder] :
         {std::pair{"clip.mp4", "-c:v libx264"}, std::pair{"clip.webm", "-c:v libvpx-vp9 -deadline realtime"}}) {
        const auto [status, output] = test::run_tool(
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=64x48:r=5:d=1 -pix_fmt yuv420p "
            "-threads 1 " +
            std::string(encoder) + " '" + (folder / name).string() + "'");
        if (status != 0) std::fprintf(stderr, "%s: %s\n", name, output.c_str());
        all_written = all_written && status == 0;
    }
    return all_written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const Corpus corpus(argv[1]);
    const bool packages = write_packages(corpus);
    write_recordings(corpus);
    write_guides_and_json(corpus);
    write_pictures(corpus);
    write_render_inputs(corpus);
    write_far_wider_ellipse(corpus);
    const bool clips = write_clips(corpus);
    return packages && clips ? 0 : 1;
}
