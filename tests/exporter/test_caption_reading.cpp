/*
 * Draws a caption with the system fonts on a white picture and has Tesseract read the pixels back,
 * so the text must be legible and not merely present.
 */
#include <gtest/gtest.h>

#include <string>

#include "exporter/picture/caption_band.hpp"
#include "platform/linux/environment.hpp"
#include "platform/linux/tesseract_ocr.hpp"

namespace zv::exporter {
namespace {

TEST(CaptionBandReading, TextRecognitionReadsARenderedCaptionBack) {
    RgbaImage image = blank_image(900, 300, Rgba{255, 255, 255, 255});
    draw_telop_caption(image, "Open the network settings", platform::system_text_drawing());

    const platform::LinuxEnvironment environment;
    platform::TesseractOcr ocr(environment);
    const auto lines = ocr.recognize({image.width, image.height, image.pixels});
    ASSERT_TRUE(lines) << lines.error().description;
    std::string text;
    // Lines are joined with line feeds, so the sentence is found only if it was recognised on one
    // line.
    for (const auto& line : *lines) text += line.text + "\n";
    EXPECT_NE(text.find("Open the network settings"), std::string::npos) << text;
}

}  // namespace
}  // namespace zv::exporter
