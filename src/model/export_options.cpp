/*
 * Settles what each export option means when it was left out, and writes the export result as
 * JSON. The helpers only read the record, and a given value wins over the default even when it is
 * false, zero or empty. The two caption switches also fall back on the caption style, through one
 * shared test.
 */
#include "model/export_options.hpp"

#include "json/record_writer.hpp"
#include "model/command_result_fields.hpp"
#include "model/compact_text.hpp"
#include "util/unicode_text.hpp"

namespace zv::model {

namespace {

bool style_is_telop(const ExportOptions& o) { return o.caption_style == kTelopCaptionStyle; }

}  // namespace

// A given template is returned as a view into `o`, so the result must not outlive that record.
std::string_view layout_template(const ExportOptions& o) {
    return o.layout_template ? std::string_view(*o.layout_template) : kDefaultLayoutTemplate;
}

std::string_view xliff_target_language(const ExportOptions& o) {
    return o.xliff_target_language ? std::string_view(*o.xliff_target_language) : kDefaultXliffTargetLanguage;
}

double gif_delay_seconds(const ExportOptions& o) { return o.gif_delay_seconds.value_or(kDefaultGifDelaySeconds); }

bool includes_timestamps(const ExportOptions& o) { return o.include_timestamps.value_or(false); }

bool includes_flowchart(const ExportOptions& o) { return o.include_flowchart.value_or(false); }

bool embeds_markdown_images(const ExportOptions& o) { return o.markdown_embed_base64.value_or(false); }

bool scorm_practice_mode(const ExportOptions& o) { return o.scorm_practice_mode.value_or(true); }

bool asks_encrypted_zvale(const ExportOptions& o) { return o.encrypt_zvale.value_or(true); }

// Trimming only decides whether anything is left: "  " counts as no password, " a " as one.
bool has_package_password(const ExportOptions& o) {
    return o.password && !util::trim_unicode_whitespace(o.password->text()).empty();
}

// With style "telop" and both switches absent, this gives false and shows_telop_caption gives
// true; another or absent style reverses that. Each switch is resolved alone, so both captions can
// show, or neither.
bool shows_standard_caption(const ExportOptions& o) { return o.show_standard_caption.value_or(!style_is_telop(o)); }

bool shows_telop_caption(const ExportOptions& o) { return o.show_telop_caption.value_or(style_is_telop(o)); }

void write_json(json::Writer& w, const ExportResult& r) { json::write_record(w, r); }

std::string write_export_result(const ExportResult& result) { return write_compact(result); }

}  // namespace zv::model
