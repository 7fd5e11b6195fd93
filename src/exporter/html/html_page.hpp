#pragma once
// A guide as one self-contained HTML page: cover (title, subtitle, author and date, QR code, QA
// block) and every item, with the step pictures embedded as PNG data URLs.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "exporter/export_context.hpp"
#include "exporter/picture/step_picture_queue.hpp"
#include "model/guide.hpp"

namespace zv::exporter {

// `layout`: "single_column", "two_column", "compact_print" or "one_page_cheatsheet" (anything
// else is a single column). Never fails: a picture that cannot be rendered is left out.
std::string render_html_page(const model::GuideDocument& guide, const StoredPictures& pictures, bool include_checkboxes,
                             std::string_view layout, bool include_timestamps, const RenderContext& render);

// The same page handed to `emit` in pieces as it is made (the head, then at most an item at a time),
// for a writer that passes it on without holding it whole; stops when `emit` returns false.
using PagePieces = std::function<bool(std::string_view piece)>;
void write_html_page(const PagePieces& emit, const model::GuideDocument& guide, const StoredPictures& pictures,
                     bool include_checkboxes, std::string_view layout, bool include_timestamps,
                     const RenderContext& render);

// One step's block under `label` ("3", "3.1", "2.5"), with the guide's language and brand colour.
// The sentence is left out when the export switches standard captions off.
std::string render_html_step(const model::StepItem& step, std::string_view label, const model::GuideDocument& guide,
                             const StoredPictures& pictures, bool include_checkboxes, bool include_timestamps,
                             const RenderContext& render);

// Step pictures as the page embeds them, "data:image/png;base64,…": the Base64 text is made on
// the render threads too, so that the writer only places it.
using HtmlPictureAhead = StepPictureQueue<std::string>;

// The data URL of render_listed_step_picture's picture, made on the calling thread.
HtmlPictureAhead::Rendered render_step_data_url(const StoredPictures& pictures, const model::CaptureItem& capture,
                                                std::optional<std::string_view> brand_color,
                                                const RenderContext& render);

// The same appended to `out`, its pictures taken from `pictures`.
void append_html_step(std::string& out, const model::StepItem& step, std::string_view label,
                      const model::GuideDocument& guide, HtmlPictureAhead& pictures, bool include_checkboxes,
                      bool include_timestamps, const RenderContext& render);

}  // namespace zv::exporter
