#pragma once
// Text recognition of a capture picture. It never fails its caller: a failure becomes a warning
// text beside an empty result.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/rgba_image.hpp"
#include "model/command_results.hpp"
#include "platform/ocr_engine.hpp"
#include "util/result.hpp"

namespace zv::privacy {

struct OcrRun {
    std::vector<platform::OcrTextLine> lines;
    image::RgbaImage picture;  // as decoded and read
};

// The two steps of run_ocr: decoding the picture (PNG or JPEG, by content), and recognising the
// text of a decoded picture. Each error is the text shown to the user for the step that failed.
Result<image::RgbaImage, std::string> decode_picture(std::span<const std::uint8_t> image_bytes);
Result<std::vector<platform::OcrTextLine>, std::string> recognize_picture(platform::OcrEngine& engine,
                                                                          const image::RgbaImage& picture,
                                                                          const platform::OcrOptions& options = {});

// Decodes the picture and recognises its text.
Result<OcrRun, std::string> run_ocr(platform::OcrEngine& engine, std::span<const std::uint8_t> image_bytes,
                                    const platform::OcrOptions& options = {});

// The recognised lines that hold more than white space, each with its untrimmed text and the
// bounds of its words; (0, 0, picture width, 24) when no word has a rectangle.
model::OcrResult recognize_capture_text(platform::OcrEngine& engine, std::span<const std::uint8_t> image_bytes,
                                        const platform::OcrOptions& options = {});

std::string format_ocr_run_error(std::string_view description);
std::string format_ocr_result_error(std::string_view description);

}  // namespace zv::privacy
