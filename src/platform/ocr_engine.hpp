#pragma once
// The system's text recognition: reads the lines and words in a picture, on the local machine.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace zv::platform {

// 8-bit RGBA pixels, rows from the top, packed without gaps.
struct OcrPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> rgba;
};

struct OcrBox {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const OcrBox&) const = default;
};

struct OcrWordBox {
    std::string text;
    std::optional<OcrBox> box;  // none when the recogniser reports no rectangle for the word
    bool operator==(const OcrWordBox&) const = default;
};

struct OcrTextLine {
    std::string text;  // as recognised, without a trailing line break
    std::vector<OcrWordBox> words;
    bool operator==(const OcrTextLine&) const = default;
};

// The step of recognition that failed, in the order the steps run.
enum class OcrStep {
    Engine,     // no recogniser for the user's languages
    Buffer,     // handing the pixels over
    Bitmap,     // building the recogniser's picture
    Recognize,  // starting recognition
    Result,     // taking the result
    Lines,      // reading the result's lines
};

struct OcrError {
    OcrStep step = OcrStep::Engine;
    std::string description;  // the recogniser's own words
};

class OcrEngine {
public:
    virtual ~OcrEngine() = default;
    // The lines of the picture in reading order, each with its words; a picture without text gives
    // none. Blocks until recognition has finished.
    virtual Result<std::vector<OcrTextLine>, OcrError> recognize(const OcrPicture& picture) = 0;
};

}  // namespace zv::platform
