/*
 * Supplies the wording and the picture scaling that the office exports share, and the adapter that
 * runs such an export from a job. The lines are returned as plain text; escaping is left to the
 * code that writes them into XML.
 */
#include "exporter/ooxml/office_items.hpp"

#include <algorithm>

#include "exporter/export_context.hpp"
#include "exporter/guide_texts.hpp"
#include "exporter/writer_texts.hpp"

namespace zv::exporter {

std::string_view office_title(const model::GuideDocument& guide) {
    return title_in(guide.metadata.title, guide.source_language, texts::kOfficeUntitled);
}

std::string_view office_step_sentence(const model::StepItem& step, std::string_view language,
                                      const RenderContext& render) {
    // The switch wins over any text the step has. The presentation export calls instruction_in
    // directly and so is not affected by it.
    if (render.sentences_off) return {};
    return instruction_in(step.text, language);
}

std::string office_step_label(bool include_checkboxes, std::uint32_t number) {
    std::string label(include_checkboxes ? texts::kOfficeCheckboxPrefix : std::string_view{});
    return label.append(texts::kOfficeStepLabel).append(std::to_string(number));
}

std::string office_callout_line(const model::CalloutItem& callout, std::string_view language) {
    return "[" + callout.kind + "] " + std::string(text_in(callout.text, language));
}

std::string office_branch_line(const model::BranchItem& branch, std::string_view language) {
    return std::string(texts::kOfficeBranchLabel).append(text_in(branch.title, language));
}

double shrink_to_width(std::uint32_t width, double max_width) {
    // Raising the width to at least 1 avoids a division by zero. With a limit of 540, a width of
    // 1080 gives 0.5, and widths of 300 or 0 give 1.
    return std::min(1.0, max_width / static_cast<double>(std::max<std::uint32_t>(width, 1)));
}

ExportOutcome run_office_writer(OfficeWriter write, const ExportJob& job) {
    auto size = write(job.guide, job.pictures, job.output_path, job.options.include_checkboxes, job.render);
    if (!size) return unexpected(std::move(size).error());
    // The path is reported just as the job gave it.
    return model::ExportResult{job.output_path, *size};
}

}  // namespace zv::exporter
