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

// Another character that the recogniser found likely in place of one it read in a word.
struct OcrAlternative {
    std::size_t at = 0;      // where the character read begins in the word's text, in bytes
    std::size_t length = 0;  // its length in bytes
    std::string text;
    float confidence = 0;  // from 0 to 100
    bool operator==(const OcrAlternative&) const = default;
};

struct OcrWordBox {
    std::string text;
    std::optional<OcrBox> box;  // none when the recogniser reports no rectangle for the word
    std::vector<OcrAlternative> alternatives{};  // only where the options ask for them
    bool operator==(const OcrWordBox&) const = default;
};

struct OcrTextLine {
    std::string text;  // as recognised, without a trailing line break
    std::vector<OcrWordBox> words;
    bool operator==(const OcrTextLine&) const = default;
};

// How the text of a picture is laid out: a page of any number of lines and blocks, one line (such
// as a control's label), which is read more reliably when the recogniser is told so, or a screen,
// whose words stand wherever windows, fields and buttons put them, in text as small as 12 pixels:
// it is searched for words wherever they stand, at a size where the recogniser reads such text.
enum class TextLayout { page, single_line, screen };

struct OcrOptions {
    TextLayout layout = TextLayout::page;
    // Fail at once with `NotReady` instead of waiting while no recogniser is loaded and free.
    bool only_if_ready = false;
    // Read only Latin letters, digits and signs, which is quicker where text in other scripts does
    // not matter; other scripts come out as whatever Latin text they look like.
    bool latin_only = false;
    // Give each word's alternatives too: the other characters likely in place of those read.
    bool alternatives = false;
};

// The step of recognition that failed, in the order the steps run.
enum class OcrStep {
    Module,     // opening the recogniser's module
    NotReady,   // asked only if ready, and no recogniser was loaded and free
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

// One engine serves the whole process, from any number of threads at once.
class OcrEngine {
public:
    virtual ~OcrEngine() = default;
    // Starts loading the recogniser in the background, if it is not loaded yet, so that later
    // calls find it ready; returns at once.
    virtual void prepare() = 0;
    // The lines of the picture in reading order, each with its words; a picture without text gives
    // none. Blocks until recognition has finished, and first until a recogniser is loaded and free
    // unless `options` say otherwise.
    virtual Result<std::vector<OcrTextLine>, OcrError> recognize(const OcrPicture& picture,
                                                                 const OcrOptions& options = {}) = 0;
};

}  // namespace zv::platform
