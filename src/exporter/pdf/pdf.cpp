/*
 * Turns a guide into a PDF by walking its items once and appending blocks of text and pictures to
 * one `PdfLayout`. The export first opens a spool for the layout and starts the picture queue,
 * then places the cover, then the items, then finishes the pages and writes the file. The walk
 * dispatches on each item's type and calls itself for the items of branch cases; one step counter,
 * owned by the caller, runs through all of it. Placing steps return a `PdfLayoutStep`, and the
 * first failed one ends the export, whereas a picture that fails to render is skipped.
 */
#include "exporter/pdf/pdf.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include "exporter/exported_captures.hpp"
#include "exporter/guide_texts.hpp"
#include "exporter/hex_color.hpp"
#include "exporter/html_text.hpp"
#include "exporter/pdf/pdf_file.hpp"
#include "exporter/pdf/pdf_text.hpp"
#include "exporter/picture/render.hpp"
#include "exporter/writer_texts.hpp"
#include "util/unicode_text.hpp"

namespace zv::exporter {
namespace {

// Takes 0xRRGGBB and gives an opaque colour. Each cast keeps the low eight bits: for 0x0F172A the
// shift by 16 gives 0x0F, the shift by 8 gives 0x0F17 and so 0x17, and no shift leaves 0x2A.
constexpr Rgba rgb(std::uint32_t hex) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex),
            255};
}

// Block styles: size, bold, text colour, background, side bar, space after. Sections and sub-steps
// get the guide's accent as their side bar.
constexpr PdfTextStyle kTitleStyle{18, true, rgb(0x0F172A), rgb(0xFFFFFF), std::nullopt, 4};
constexpr PdfTextStyle kSubtitleStyle{12, false, rgb(0x64748B), rgb(0xFFFFFF), std::nullopt, 4};
constexpr PdfTextStyle kMetaStyle{9.5, false, rgb(0x64748B), rgb(0xFFFFFF), std::nullopt, 8};
constexpr PdfTextStyle kQaStyle{10, false, rgb(0x991B1B), rgb(0xFEF2F2), rgb(0xDC2626), 10};
constexpr PdfTextStyle kSectionStyle{15, true, rgb(0x0F172A), rgb(0xFFFFFF), std::nullopt, 10};
constexpr PdfTextStyle kStepStyle{12, false, rgb(0x0F172A), rgb(0xFFFFFF), std::nullopt, 6};
constexpr PdfTextStyle kExpectedStyle{10.5, false, rgb(0x047857), rgb(0xECFDF5), rgb(0x047857), 6};
constexpr PdfTextStyle kNoteStyle{10, false, rgb(0x475569), rgb(0xF8FAFC), rgb(0x475569), 6};
constexpr PdfTextStyle kCalloutStyle{11, false, rgb(0x92400E), rgb(0xFFFBEB), rgb(0xF59E0B), 10};
constexpr PdfTextStyle kBranchTitleStyle{12.5, true, rgb(0x312E81), rgb(0xEEF2FF), rgb(0x6366F1), 6};
constexpr PdfTextStyle kBranchCaseStyle{11.5, true, rgb(0x312E81), rgb(0xEEF2FF), rgb(0x6366F1), 6};
constexpr PdfTextStyle kSubStepStyle{11, false, rgb(0x1E293B), rgb(0xF8FAFC), std::nullopt, 6};

constexpr std::string_view kCheckBox = "□ ";
constexpr double kSectionRoom = 60;  // points a section heading needs below it on its page
constexpr double kStepRoom = 120;
constexpr double kPictureBoxWidth = 515, kPictureBoxHeight = 460;
constexpr double kPictureSpaceAfter = 12;

// Works on a copy, so the shared style constants stay as they are; the accent that becomes the bar
// is known only once a guide is being exported.
PdfTextStyle with_bar(PdfTextStyle style, Rgba bar) {
    style.side_bar = bar;
    return style;
}

bool is_blank(std::string_view text) { return util::trim_unicode_whitespace(text).empty(); }

// A text in the guide's language, else the map's first entry, else empty.
std::string_view text_or_first(const model::LocalizedText& text, std::string_view language) {
    return title_in(text, language, {});
}

// The check for an empty map must come first, since `text.begin()` could not be dereferenced then.
// An entry that exists in `language` but has an empty instruction is returned empty; the first
// entry stands in only for a missing language.
std::string_view sentence_or_first(const model::StepText& text, std::string_view language) {
    if (text.empty()) return {};
    const auto found = text.find(language);
    return (found == text.end() ? text.begin() : found)->second.instruction;
}

// "[kind] text", or nothing for blank text.
std::optional<std::string> tagged(std::string_view kind, std::string_view text) {
    // White space decides only whether there is a line at all; the text itself goes in untrimmed.
    if (is_blank(text)) return std::nullopt;
    return "[" + std::string(kind) + "] " + std::string(text);
}

// Lays out items through one `place` overload per item type. It holds references only, so the
// layout, the context and the counter must outlive it.
class ItemLayout {
public:
    ItemLayout(PdfLayout& layout, const PdfGuideContext& context, std::uint64_t& counter)
        : layout_(layout), context_(context), counter_(counter) {}

    PdfLayoutStep items(const std::vector<model::GuideItem>& items) {
        for (const auto& item : items) {
            // The overload is picked at compile time from the type held by the item, so a new kind
            // of item needs its own `place` before this builds.
            auto placed = std::visit([&](const auto& value) { return place(value); }, item.value);
            if (!placed) return placed;
        }
        return {};
    }

private:
    std::string_view language() const { return context_.guide.source_language; }

    PdfBadge badge(const std::string& number) const {
        std::string label = context_.include_checkboxes ? std::string(kCheckBox) : std::string();
        label.append(texts::kFlowchartStepLabel).append(number);
        return {std::move(label), context_.accent};
    }

    // An empty view stands both for timestamps switched off and for an action without one, so
    // callers need to test only for emptiness.
    std::string_view timestamp(const model::ActionInfo& action) const {
        return context_.include_timestamps ? std::string_view(action.timestamp) : std::string_view{};
    }

    PdfLayoutStep text(std::string_view text, const PdfTextStyle& style, std::optional<PdfBadge> badge = {}) {
        return rasterize_pdf_text(context_.render.text(), layout_, text, style, badge);
    }

    PdfLayoutStep place(const model::SectionItem& section) {
        const auto title = text_or_first(section.title, language());
        // Blank titles leave before room is asked for, so a section that draws nothing does not
        // affect the page either.
        if (is_blank(title)) return {};
        keep_room_for(layout_, kSectionRoom);
        return text(title, with_bar(kSectionStyle, context_.accent));
    }

    PdfLayoutStep place(const model::CalloutItem& callout) {
        const auto line = tagged(callout.kind, text_or_first(callout.text, language()));
        return line ? text(*line, kCalloutStyle) : PdfLayoutStep{};
    }

    PdfLayoutStep place(const model::BranchItem& branch) {
        std::string title(texts::kHtmlBranchLabel);
        // Unlike a section, a branch with a blank title is still drawn, with its label alone; the
        // same goes for a case's condition.
        if (auto r = text(title.append(text_or_first(branch.title, language())), kBranchTitleStyle); !r) return r;
        for (const auto& branch_case : branch.cases) {
            std::string condition(texts::kHtmlCaseMarker);
            condition.append(text_or_first(branch_case.condition, language()));
            if (auto r = text(condition, kBranchCaseStyle); !r) return r;
            // Recursion into the case shares `counter_`: if step 2 precedes a branch with two
            // cases of two steps each, these become 3 and 4, then 5 and 6, and the step after the
            // branch is 7.
            if (auto r = items(branch_case.items); !r) return r;
        }
        return {};
    }

    PdfLayoutStep place(const model::StepItem& step) {
        // Counted up before use, so a counter of 0 gives step 1. The number is kept as text
        // because the sub-steps below build theirs from it.
        const auto number = std::to_string(++counter_);
        std::string sentence;
        if (!context_.render.sentences_off) sentence = sentence_or_first(step.text, language());
        if (const auto stamp = timestamp(step.action); !stamp.empty()) {
            // The line break is added only after a sentence: "Click Save" with the stamp 10:15
            // gives "Click Save", then "(10:15)" on its own line, while a step without a sentence
            // starts with "(10:15)".
            if (!sentence.empty()) sentence += '\n';
            sentence.append("(").append(stamp).append(")");
        }
        keep_room_for(layout_, kStepRoom);
        // Passed on even when the sentence is empty, because the badge carries the step's number.
        if (auto r = text(sentence, kStepStyle, badge(number)); !r) return r;
        // Two checks are needed: the map may be absent or have no entries, and an entry it does
        // have may be blank.
        if (step.expected_result && !step.expected_result->empty()) {
            const auto expected = text_or_first(*step.expected_result, language());
            if (!is_blank(expected)) {
                if (auto r = text(std::string(texts::kHtmlExpectedLabel).append(expected), kExpectedStyle); !r)
                    return r;
            }
        }
        for (const auto& note : step.notes) {
            if (note.text.empty()) continue;
            const auto line = tagged(note.kind, text_or_first(note.text, language()));
            if (!line) continue;
            if (auto r = text(*line, kNoteStyle); !r) return r;
        }
        if (auto r = pictures(step.captures); !r) return r;
        for (std::size_t m = 0; m < step.sub_steps.size(); ++m) {
            // Sub-steps count from 1 within their step and leave `counter_` alone: those of step 3
            // are 3.1 and 3.2, and the next step is 4.
            if (auto r = place_sub_step(step.sub_steps[m], number + "." + std::to_string(m + 1)); !r) return r;
        }
        return {};
    }

    // Sub-steps show their sentences even where step sentences are left out.
    PdfLayoutStep place_sub_step(const model::SubStepItem& sub_step, const std::string& number) {
        std::string sentence(sentence_or_first(sub_step.text, language()));
        if (const auto stamp = timestamp(sub_step.action); !stamp.empty())
            sentence.append(" (").append(stamp).append(")");
        if (auto r = text(sentence, with_bar(kSubStepStyle, context_.accent), badge(number)); !r) return r;
        return pictures(sub_step.captures);
    }

    PdfLayoutStep pictures(const std::vector<model::CaptureItem>& captures) {
        return add_pdf_step_images(layout_, context_.pictures, captures);
    }

    PdfLayout& layout_;
    const PdfGuideContext& context_;
    std::uint64_t& counter_;
};

// The title, subtitle, meta line and QA block that open the document.
PdfLayoutStep add_cover(PdfLayout& layout, const model::GuideDocument& guide, const platform::TextDrawing& drawing) {
    const auto& meta = guide.metadata;
    const auto title = title_in(meta.title, guide.source_language, texts::kHtmlUntitled);
    if (auto r = rasterize_pdf_text(drawing, layout, title, kTitleStyle, {}); !r) return r;
    if (meta.subtitle && !meta.subtitle->empty()) {
        const auto subtitle = text_or_first(*meta.subtitle, guide.source_language);
        if (auto r = rasterize_pdf_text(drawing, layout, subtitle, kSubtitleStyle, {}); !r) return r;
    }
    std::string line(texts::kHtmlAuthorLabel);
    line.append(meta.author).append(texts::kHtmlUpdatedLabel).append(format_jst_date(meta.updated_at));
    if (auto r = rasterize_pdf_text(drawing, layout, line, kMetaStyle, {}); !r) return r;
    if (!guide.qa) return {};
    std::string qa(texts::kHtmlQaHeading);
    // The parenthesis closed after the severity is not opened here, so the heading text has to
    // bring the opening one. The four lines form one text, so that they share one background and
    // side bar.
    qa.append(guide.qa->severity).append(")\n").append(texts::kHtmlExpectedLabel).append(guide.qa->expected_result);
    qa.append("\n").append(texts::kHtmlActualLabel).append(guide.qa->actual_result);
    qa.append("\n").append(texts::kHtmlEnvironmentLabel).append(guide.qa->environment);
    return rasterize_pdf_text(drawing, layout, qa, kQaStyle, {});
}

}  // namespace

PdfLayoutStep add_pdf_step_block(PdfLayout& layout, const std::vector<model::GuideItem>& items,
                                 const PdfGuideContext& context, std::uint64_t& counter) {
    return ItemLayout(layout, context, counter).items(items);
}

// `order` holds plain pointers, so the captures must stay alive and in place for as long as the
// queue is in use.
PdfPictureAhead pdf_pictures_ahead(const StoredPictures& pictures, std::string_view brand_color,
                                   std::vector<const model::CaptureItem*> order, const RenderContext& render) {
    return PdfPictureAhead(std::move(order),
                           [pictures, render, brand = std::string(brand_color)](
                               const model::CaptureItem& capture) -> PdfPictureAhead::Rendered {
                               const auto stored = pictures.load(capture.image_file);
                               if (!stored) return unexpected(std::string());
                               const auto image = render_step_image(*stored, capture, brand, render);
                               if (!image) return unexpected(image.error());
                               auto jpeg = encode_jpeg(*image);
                               if (!jpeg) return unexpected(std::move(jpeg).error());
                               return PdfStepPicture{std::move(jpeg).value(), image->width, image->height};
                           });
}

PdfLayoutStep add_pdf_step_images(PdfLayout& layout, PdfPictureAhead& pictures,
                                  const std::vector<model::CaptureItem>& captures) {
    for (const auto& capture : captures) {
        const auto picture = pictures.take(capture);
        // A missing stored picture and a failed rendering are treated alike here; the message is
        // dropped and the next capture follows.
        if (!picture) continue;
        // At least 1, so that the divisions below cannot divide by zero.
        const std::uint32_t w = std::max(picture->width, 1u), h = std::max(picture->height, 1u);
        // The smaller ratio makes both sides fit and keeps the proportions. 1920 × 1080 pixels
        // give min(0.268, 0.426), so about 515 × 290 points; 100 × 50 is enlarged by 5.15 to 515 ×
        // 257.5.
        const double scale = std::min(kPictureBoxWidth / w, kPictureBoxHeight / h);
        if (auto r = add_pdf_block(layout, picture->jpeg, w, h, w * scale, h * scale, kPictureSpaceAfter); !r) return r;
    }
    return {};
}

Result<std::uint64_t, ExportError> export_pdf(const model::GuideDocument& guide, const StoredPictures& pictures,
                                              const std::filesystem::path& output_path, bool include_checkboxes,
                                              bool include_timestamps, const RenderContext& render) {
    // The spool is created in the output file's own folder, and before any rendering starts, so a
    // folder that cannot take it ends the export early.
    auto spool = OutputSpool::create(output_path.parent_path());
    if (!spool) return unexpected(std::move(spool).error());
    PdfLayout layout(std::move(spool).value());
    auto rendered =
        pdf_pictures_ahead(pictures, guide.metadata.brand_color, exported_capture_order(guide.items), render);
    const PdfGuideContext context{guide,  rendered,           parse_hex_color(guide.metadata.brand_color),
                                  render, include_checkboxes, include_timestamps};
    std::uint64_t counter = 0;
    if (auto r = add_cover(layout, guide, render.text()); !r) return unexpected(std::move(r).error());
    if (auto r = add_pdf_step_block(layout, guide.items, context, counter); !r) return unexpected(std::move(r).error());
    // Comes after the last block and before the file is written, as no more content is added to
    // the layout from here on.
    finish_pdf_pages(layout);
    return write_pdf_file(layout, output_path);
}

ExportOutcome write_pdf_export(const ExportJob& job) {
    // Unpacks the job for `export_pdf`; the result repeats the job's path along with the size in
    // bytes.
    auto size = export_pdf(job.guide, job.pictures, job.output_path, job.options.include_checkboxes,
                           job.include_timestamps, job.render);
    if (!size) return unexpected(std::move(size).error());
    return model::ExportResult{job.output_path, *size};
}

}  // namespace zv::exporter
