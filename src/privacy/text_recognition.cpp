/*
 * Decodes an encoded picture, passes its pixels to the recognition engine and gathers the lines
 * read, each with a rectangle around its words. Control runs from recognize_capture_text through
 * run_ocr to decode_picture and then recognize_picture; the first step that fails ends the run,
 * and its error text travels up unchanged until recognize_capture_text puts it into the result.
 * Nothing is kept between calls.
 */
#include "privacy/text_recognition.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include "image/image_codec.hpp"
#include "privacy/privacy_texts.hpp"
#include "util/unicode_text.hpp"

namespace zv::privacy {

namespace {

constexpr double kUnboundedLineHeight = 24;

std::string failure_text(const platform::OcrError& error) {
    using platform::OcrStep;
    switch (error.step) {
        case OcrStep::Module: return std::string(kModuleFailedPrefix) + error.description;
        // The one step whose own description is dropped: the fixed text stands alone.
        case OcrStep::Engine: return std::string(kLanguagePackMissing);
        case OcrStep::Buffer: return std::string(kBufferFailedPrefix) + error.description;
        case OcrStep::Bitmap: return std::string(kBitmapFailedPrefix) + error.description;
        case OcrStep::Recognize: return format_ocr_run_error(error.description);
        case OcrStep::Result: return format_ocr_result_error(error.description);
        // These steps have no wording of their own, so the engine's description is passed on as it
        // is.
        case OcrStep::NotReady:
        case OcrStep::Lines: break;
    }
    return error.description;
}

// The bounds of the words' rectangles, summed in single precision as the recogniser reports them;
// values that are not a number are left out.
std::optional<model::Rect> word_bounds(const std::vector<platform::OcrWordBox>& words) {
    // The edges start inside out, so the first box replaces all four, and they stay infinite when
    // no word has a box. Boxes at (10, 5) sized 20 × 8 and at (35, 4) sized 15 × 10 give left 10,
    // top 4, right 50, bottom 14: a rectangle at (10, 4) of 40 × 10.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float left = kInf, top = kInf, right = -kInf, bottom = -kInf;
    for (const platform::OcrWordBox& word : words) {
        if (!word.box) continue;
        const platform::OcrBox& b = *word.box;
        // fmin and fmax return the other operand when one is not a number, so a bad value cannot
        // spoil an edge already found.
        left = std::fmin(left, b.x);
        top = std::fmin(top, b.y);
        right = std::fmax(right, b.x + b.width);
        bottom = std::fmax(bottom, b.y + b.height);
    }
    // One edge that never got a finite value is enough to give up the whole rectangle; the caller
    // then uses its fallback.
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) {
        return std::nullopt;
    }
    // A box without extent still gets a side of 1.
    return model::Rect{left, top, std::fmax(right - left, 1.0f), std::fmax(bottom - top, 1.0f)};
}

}  // namespace

Result<image::RgbaImage, std::string> decode_picture(std::span<const std::uint8_t> image_bytes) {
    auto image = zv::image::decode_image(image_bytes);
    if (!image) return unexpected(std::string(kImageDecodeFailed));
    return std::move(*image);
}

Result<std::vector<platform::OcrTextLine>, std::string> recognize_picture(platform::OcrEngine& engine,
                                                                          const image::RgbaImage& picture,
                                                                          const platform::OcrOptions& options) {
    auto lines = engine.recognize({picture.width, picture.height, picture.pixels}, options);
    if (!lines) return unexpected(failure_text(lines.error()));
    return std::move(*lines);
}

Result<OcrRun, std::string> run_ocr(platform::OcrEngine& engine, std::span<const std::uint8_t> image_bytes,
                                    const platform::OcrOptions& options) {
    auto image = decode_picture(image_bytes);
    if (!image) return unexpected(std::move(image).error());
    auto lines = recognize_picture(engine, *image, options);
    if (!lines) return unexpected(std::move(lines).error());
    // The picture is moved out only here, after recognition has read its pixels.
    return OcrRun{std::move(*lines), std::move(*image)};
}

model::OcrResult recognize_capture_text(platform::OcrEngine& engine, std::span<const std::uint8_t> image_bytes,
                                        const platform::OcrOptions& options) {
    auto run = run_ocr(engine, image_bytes, options);
    if (!run) return {{}, std::move(run).error()};
    model::OcrResult result;
    for (platform::OcrTextLine& line : run->lines) {
        if (util::trim_unicode_whitespace(line.text).empty()) continue;
        const model::Rect unbounded{0, 0, double(run->picture.width), kUnboundedLineHeight};
        // Moving the text leaves line.words untouched, so the bounds can still be taken from it.
        result.lines.push_back({std::move(line.text), word_bounds(line.words).value_or(unbounded)});
    }
    return result;
}

std::string format_ocr_run_error(std::string_view description) {
    return std::string(kRunFailedPrefix).append(description);
}

std::string format_ocr_result_error(std::string_view description) {
    return std::string(kResultFailedPrefix).append(description);
}

}  // namespace zv::privacy
