/*
 * Builds a presentation with a title slide followed by one slide per step, showing the step's
 * label, its sentence and its first capture. collect_slides starts the queue that renders ahead
 * and takes each picture as it reaches the step. export_pptx then creates the output file, packs
 * the slides in memory and writes the package in one call, so all the PNGs are in memory together.
 */
#include "exporter/pptx_export.hpp"

#include <variant>

#include "exporter/exported_captures.hpp"
#include "exporter/guide_texts.hpp"
#include "exporter/html_text.hpp"
#include "exporter/office_items.hpp"
#include "exporter/output_files.hpp"
#include "exporter/pptx_package.hpp"
#include "exporter/step_png.hpp"
#include "exporter/writer_texts.hpp"

namespace zv::exporter {
namespace {

pptx::Slide title_slide(const model::GuideDocument& guide) {
    std::string text(office_title(guide));
    text.append("\n").append(texts::kOfficeAuthorLabel).append(guide.metadata.author);
    text.append(texts::kOfficeUpdatedLabel).append(format_jst_date(guide.metadata.updated_at));
    return {std::move(text), std::nullopt};
}

// A step without captures, or whose picture fails, gives no picture; its slide then carries text
// alone and the export goes on.
std::optional<std::vector<std::uint8_t>> first_picture(const model::StepItem& step, StepPictureAhead& pictures) {
    if (step.captures.empty()) return std::nullopt;
    // take finds a capture by address, so `step` must refer into the guide itself; a copy would be
    // unknown to the queue and rendered on this thread.
    auto picture = pictures.take(step.captures.front());
    if (!picture) return std::nullopt;
    return std::move(picture->png);
}

// The step sentence is the slide's title whatever the export's caption settings.
std::vector<pptx::Slide> collect_slides(const model::GuideDocument& guide, const StoredPictures& pictures,
                                        bool include_checkboxes) {
    std::vector<pptx::Slide> slides = {title_slide(guide)};
    // The queue's threads read captures through pointers into `guide`, and its destructor joins
    // them before this function returns.
    auto rendered = step_pictures_ahead(pictures, guide.metadata.brand_color, step_capture_order(guide.items, true));
    std::uint32_t number = 0;
    for (const auto& item : guide.items) {
        const auto* step = std::get_if<model::StepItem>(&item.value);
        if (!step) continue;
        // Counted after the skip above, so other items leave no gap: step, other item, step gives
        // 1 and 2.
        auto text = office_step_label(include_checkboxes, ++number);
        text.append(": ").append(instruction_in(step->text, guide.source_language));
        slides.push_back({std::move(text), first_picture(*step, rendered)});
    }
    return slides;
}

}  // namespace

Result<std::uint64_t, ExportError> export_pptx(const model::GuideDocument& guide, const StoredPictures& pictures,
                                               const std::string& output_path, bool include_checkboxes) {
    auto slides = collect_slides(guide, pictures, include_checkboxes);
    // Created before the package is built, so a path that cannot be opened fails without that
    // work.
    auto file = OutputFile::create(output_path);
    if (!file) return unexpected(std::move(file).error());
    auto package = pptx::build_presentation(std::move(slides));
    if (!package) return unexpected(ExportError::output_failed(std::move(package).error()));
    if (auto written = file->write_and_close(*package); !written) return unexpected(std::move(written).error());
    // Read after the file is closed, so that the size covers the whole package.
    return output_file_size(output_path);
}

ExportOutcome write_pptx_export(const ExportJob& job) { return run_office_writer(export_pptx, job); }

}  // namespace zv::exporter
