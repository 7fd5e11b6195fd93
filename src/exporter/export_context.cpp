/*
 * Keeps the caption and drawing settings of the running export in thread-local storage, so exports
 * on different threads do not disturb each other. Scope objects install settings and put the
 * former ones back on destruction, which lets them nest. A helper thread starts with empty state
 * and receives the exporting thread's settings as a snapshot.
 */
#include "exporter/export_context.hpp"

#include <utility>

namespace zv::exporter {
namespace {

struct ExportThreadState {
    std::optional<CaptionMap> captions;
    const CaptionMap* shared_captions = nullptr;  // another thread's, while it is rendered for
    bool sentences_off = false;
    const platform::TextDrawing* text_drawing = nullptr;  // none: the system's
};

ExportThreadState& thread_state() {
    thread_local ExportThreadState state;
    return state;
}

}  // namespace

std::optional<CaptionMap> set_caption_map(std::optional<CaptionMap> captions) {
    return std::exchange(thread_state().captions, std::move(captions));
}

void restore_caption_map(std::optional<CaptionMap> previous) { thread_state().captions = std::move(previous); }

const CaptionMap* current_caption_map() {
    const auto& state = thread_state();
    // The thread's own map wins over a shared one, even when it holds no entries; null means
    // neither is set.
    return state.captions ? &*state.captions : state.shared_captions;
}

// Returns a reference into the calling thread's state, so writing through it changes the setting
// for that thread alone.
bool& export_caption_flag() { return thread_state().sentences_off; }

const platform::TextDrawing& export_text_drawing() {
    const auto* drawing = thread_state().text_drawing;
    return drawing ? *drawing : platform::system_text_drawing();
}

ExportStateScope::ExportStateScope(std::optional<CaptionMap> captions, bool sentences_off)
    : previous_captions_(set_caption_map(std::move(captions))),
      previous_flag_(std::exchange(export_caption_flag(), sentences_off)) {}

ExportStateScope::~ExportStateScope() {
    export_caption_flag() = previous_flag_;
    restore_caption_map(std::move(previous_captions_));
}

SharedExportState shared_export_state() {
    const auto& state = thread_state();
    // Carries pointers, not copies: the captions and drawing must stay alive and unchanged while
    // another thread uses the snapshot.
    return {current_caption_map(), state.sentences_off, state.text_drawing};
}

// Meant to be built on the thread that will render, since it saves and replaces the state of
// whichever thread runs it.
SharedExportStateScope::SharedExportStateScope(const SharedExportState& state) {
    auto& own = thread_state();
    previous_ = {own.shared_captions, own.sentences_off, own.text_drawing};
    own.shared_captions = state.captions;
    own.sentences_off = state.sentences_off;
    own.text_drawing = state.text_drawing;
}

SharedExportStateScope::~SharedExportStateScope() {
    auto& own = thread_state();
    own.shared_captions = previous_.captions;
    own.sentences_off = previous_.sentences_off;
    own.text_drawing = previous_.text_drawing;
}

// Stores the address of the drawing, which must outlive this scope.
TextDrawingScope::TextDrawingScope(const platform::TextDrawing& drawing)
    : previous_(std::exchange(thread_state().text_drawing, &drawing)) {}

TextDrawingScope::~TextDrawingScope() { thread_state().text_drawing = previous_; }

}  // namespace zv::exporter
