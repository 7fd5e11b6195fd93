/*
 * Turns a guide into slides that are made only when the package writer asks for the next one.
 * SlideMaker collects the top-level steps on construction, because the number of slides must be
 * known before the first is written; other kinds of item get no slide. Each call of next() then
 * yields one slide with its picture, which goes straight into the ZIP, so no spool is needed as in
 * the Word export.
 */
#include "exporter/ooxml/pptx_export.hpp"

#include <variant>

#include "exporter/exported_captures.hpp"
#include "exporter/guide_texts.hpp"
#include "exporter/html_text.hpp"
#include "exporter/ooxml/office_items.hpp"
#include "exporter/ooxml/pptx_package.hpp"
#include "exporter/output_files.hpp"
#include "exporter/picture/step_png.hpp"
#include "exporter/writer_texts.hpp"

namespace zv::exporter {
namespace {

pptx::Slide title_slide(const model::GuideDocument& guide) {
    std::string text(office_title(guide));
    // Title, author and date form one text, with a line feed after the title.
    text.append("\n").append(texts::kOfficeAuthorLabel).append(guide.metadata.author);
    text.append(texts::kOfficeUpdatedLabel).append(format_jst_date(guide.metadata.updated_at));
    return {std::move(text), std::nullopt};
}

std::optional<std::vector<std::uint8_t>> first_picture(const model::StepItem& step, StepPictureAhead& pictures) {
    if (step.captures.empty()) return std::nullopt;
    // Only the first capture is asked for; further captures of the step do not appear in the
    // presentation.
    auto picture = pictures.take(step.captures.front());
    if (!picture) return std::nullopt;
    return std::move(picture->png);
}

// The title slide, then a slide per top-level step, made one at a time as the package asks for
// them. The step sentence is the slide's title whatever the export's caption settings.
class SlideMaker {
public:
    SlideMaker(const model::GuideDocument& guide, const StoredPictures& pictures, bool include_checkboxes,
               const RenderContext& render)
        : guide_(guide), rendered_(step_pictures_ahead(pictures, guide.metadata.brand_color,
                                                       step_capture_order(guide.items, true), render)),
          checkboxes_(include_checkboxes) {
        // Keeps pointers into the guide's items, so the guide must outlive this object and its
        // items must not move.
        for (const auto& item : guide.items) {
            if (const auto* step = std::get_if<model::StepItem>(&item.value)) steps_.push_back(step);
        }
    }

    // One more than the steps, for the title slide; a guide without steps still gives one slide.
    std::size_t count() const { return steps_.size() + 1; }

    // The first call gives the title slide and raises made_ to 1. The second raises it to 2 and so
    // uses steps_[0] with the label number 1. It must not be called more than count() times, since
    // the index is not checked.
    pptx::Slide next() {
        if (made_++ == 0) return title_slide(guide_);
        const auto& step = *steps_[made_ - 2];
        auto text = office_step_label(checkboxes_, static_cast<std::uint32_t>(made_ - 1));
        // The colon is added even if the step has no sentence, unlike in the Word export.
        text.append(": ").append(instruction_in(step.text, guide_.source_language));
        return {std::move(text), first_picture(step, rendered_)};
    }

private:
    const model::GuideDocument& guide_;
    StepPictureAhead rendered_;
    bool checkboxes_;
    std::vector<const model::StepItem*> steps_;
    std::size_t made_ = 0;
};

}  // namespace

Result<std::uint64_t, ExportError> export_pptx(const model::GuideDocument& guide, const StoredPictures& pictures,
                                               const std::string& output_path, bool include_checkboxes,
                                               const RenderContext& render) {
    SlideMaker slides(guide, pictures, include_checkboxes, render);
    // The slide maker cannot be rewound, so this can fill only one package.
    const auto fill = [&](util::ZipWriter& zip) -> Result<void, ExportError> {
        auto written = pptx::write_presentation(zip, slides.count(), [&] { return slides.next(); });
        if (!written) return unexpected(ExportError::output_failed(std::move(written).error()));
        return {};
    };
    if (auto written = write_zip_output(output_path, fill); !written) return unexpected(std::move(written).error());
    return output_file_size(output_path);
}

ExportOutcome write_pptx_export(const ExportJob& job) { return run_office_writer(export_pptx, job); }

}  // namespace zv::exporter
