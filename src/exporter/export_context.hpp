#pragma once
// What every writer and the step renderer share during one export: the stored pictures, and the
// render context through which the running export says how step sentences are shown (as text
// beside the pictures, as a caption band burned into them, or neither) and which text drawing
// burns them in. The runner hands the context to the writer, which passes it on to whatever
// renders for it, the threads that render pictures ahead included.

#include <string>
#include <unordered_map>

#include "exporter/picture/stored_pictures.hpp"
#include "model/capture.hpp"
#include "platform/text_drawing.hpp"

namespace zv::exporter {

// Capture to the step sentence burned into its picture. Keyed by the capture itself, not by its
// picture file: captures of two steps may show one picture, each with its own step's sentence.
using CaptionMap = std::unordered_map<const model::CaptureItem*, std::string>;

// The default context shows sentences, draws no caption band and draws text with the system's text
// drawing: what a handbook, and a page made outside any export, are rendered with. The caption map
// and the text drawing belong to the caller and must outlive every render that uses them.
struct RenderContext {
    const CaptionMap* captions = nullptr;                 // none: no caption bands
    bool sentences_off = false;                           // the writers leave step sentences out
    const platform::TextDrawing* text_drawing = nullptr;  // none: the system's

    const platform::TextDrawing& text() const { return text_drawing ? *text_drawing : platform::system_text_drawing(); }
};

}  // namespace zv::exporter
