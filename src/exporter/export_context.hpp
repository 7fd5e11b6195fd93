#pragma once
// What every writer and the step renderer share during one export: the stored pictures, and the
// per-thread export state through which the running export says how step sentences are shown
// (as text beside the pictures, as a caption band burned into them, or neither) and which text
// drawing burns them in. Each thread has its own state; outside an export sentences are shown,
// no caption band is drawn and text is drawn by the system's text drawing.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "exporter/stored_pictures.hpp"
#include "platform/text_drawing.hpp"

namespace zv::exporter {

// Image name to the step sentence burned into that capture's picture.
using CaptionMap = std::unordered_map<std::string, std::string>;

// Puts `captions` into this thread's caption map slot and returns what was there.
std::optional<CaptionMap> set_caption_map(std::optional<CaptionMap> captions);
// Puts back what set_caption_map returned, dropping the map of the export that ends.
void restore_caption_map(std::optional<CaptionMap> previous);
// This thread's caption map, if the running export has one.
const CaptionMap* current_caption_map();

// This thread's caption-off flag: set while an export runs whose writers leave step sentences out.
bool& export_caption_flag();

// The text drawing of this thread's exports.
const platform::TextDrawing& export_text_drawing();

// Sets this thread's caption map and caption-off flag for one export and restores the previous
// values when it ends, however it ends.
class ExportStateScope {
public:
    ExportStateScope(std::optional<CaptionMap> captions, bool sentences_off);
    ~ExportStateScope();
    ExportStateScope(const ExportStateScope&) = delete;
    ExportStateScope& operator=(const ExportStateScope&) = delete;

private:
    std::optional<CaptionMap> previous_captions_;
    bool previous_flag_;
};

// The export state of one thread, as the threads that render pictures for its export take it on.
// The caption map and the text drawing belong to the thread that shares them and must outlive
// the scope that adopts them.
struct SharedExportState {
    const CaptionMap* captions = nullptr;
    bool sentences_off = false;
    const platform::TextDrawing* text_drawing = nullptr;
};

// This thread's export state, to be shared.
SharedExportState shared_export_state();

// Makes this thread render with another thread's export state until the scope ends.
class SharedExportStateScope {
public:
    explicit SharedExportStateScope(const SharedExportState& state);
    ~SharedExportStateScope();
    SharedExportStateScope(const SharedExportStateScope&) = delete;
    SharedExportStateScope& operator=(const SharedExportStateScope&) = delete;

private:
    SharedExportState previous_;
};

// Makes this thread's exports draw text with `drawing` until the scope ends.
class TextDrawingScope {
public:
    explicit TextDrawingScope(const platform::TextDrawing& drawing);
    ~TextDrawingScope();
    TextDrawingScope(const TextDrawingScope&) = delete;
    TextDrawingScope& operator=(const TextDrawingScope&) = delete;

private:
    const platform::TextDrawing* previous_;
};

}  // namespace zv::exporter
