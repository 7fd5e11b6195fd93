/*
 * Writes a guide as a Word document: a title, then the guide's items in their order, with each
 * step's pictures below its heading. The writer class first composes the whole document in memory;
 * the export function then opens the output, packs the document and writes the bytes. Pictures are
 * requested ahead of use in capture order, and the item walk takes them one by one. Success
 * returns the size of the finished file.
 */
#include "exporter/docx_export.hpp"

#include <variant>

#include "exporter/docx_document.hpp"
#include "exporter/export_texts.hpp"
#include "exporter/exported_captures.hpp"
#include "exporter/guide_texts.hpp"
#include "exporter/office_items.hpp"
#include "exporter/output_files.hpp"
#include "exporter/raster.hpp"
#include "exporter/step_png.hpp"

namespace zv::exporter {
namespace {

constexpr std::uint32_t kTitleSize = 36;    // half-points: 18 pt
constexpr std::uint32_t kSectionSize = 28;  // half-points: 14 pt
constexpr double kMaxPictureWidth = 540.0;

// Single use: composing moves the document out and advances the step counter. It keeps a reference
// to the guide, which must outlive it.
class DocxWriter {
public:
    DocxWriter(const model::GuideDocument& guide, const StoredPictures& pictures, bool include_checkboxes)
        : guide_(guide), pictures_(step_pictures_ahead(pictures, std::nullopt, step_capture_order(guide.items, false))),
          checkboxes_(include_checkboxes) {}

    docx::Document write() && {
        document_.add_paragraph(docx::text_paragraph(std::string(office_title(guide_)), true, kTitleSize));
        // The visit picks the add overload by the item's type, so a new item type in the variant
        // needs an overload here to compile.
        for (const auto& item : guide_.items) std::visit([&](const auto& value) { add(value); }, item.value);
        return std::move(document_);
    }

private:
    std::string_view language() const { return guide_.source_language; }

    void add(const model::SectionItem& section) {
        document_.add_paragraph(
            docx::text_paragraph(std::string(text_in(section.title, language())), true, kSectionSize));
    }
    void add(const model::CalloutItem& callout) {
        document_.add_paragraph(docx::text_paragraph(office_callout_line(callout, language())));
    }
    void add(const model::BranchItem& branch) {
        document_.add_paragraph(docx::text_paragraph(office_branch_line(branch, language()), true));
    }
    void add(const model::StepItem& step) {
        // Only steps advance the counter, so sections, callouts and branches between them leave no
        // gap in the numbering. The increment comes before use, which makes the first step 1.
        auto heading = office_step_label(checkboxes_, ++counter_);
        // A step without a sentence keeps its bare label, with no trailing colon.
        if (const auto sentence = office_step_sentence(step, language()); !sentence.empty()) {
            heading.append(": ").append(sentence);
        }
        document_.add_paragraph(docx::text_paragraph(std::move(heading), true));
        for (const auto& capture : step.captures) add_picture(capture);
    }

    void add_picture(const model::CaptureItem& capture) {
        auto picture = pictures_.take(capture);
        // A capture that yields no picture is left out without failing the export.
        if (!picture) return;
        // One factor serves both sides, which keeps the proportions. A factor of 0.5 on a 1080 by
        // 600 picture gives 540 by 300 pixels, or 5143500 by 2857500 EMU.
        const double scale = shrink_to_width(picture->width, kMaxPictureWidth);
        docx::Run run;
        run.content.emplace_back(
            docx::InlinePicture{.png = std::move(picture->png),
                                .cx = truncate_to_u32(picture->width * scale * docx::kEmuPerPixel),
                                .cy = truncate_to_u32(picture->height * scale * docx::kEmuPerPixel)});
        document_.add_paragraph(docx::Paragraph{.runs = {std::move(run)}});
    }

    const model::GuideDocument& guide_;
    StepPictureAhead pictures_;
    bool checkboxes_;
    std::uint32_t counter_ = 0;
    docx::Document document_;
};

}  // namespace

Result<std::uint64_t, ExportError> export_docx(const model::GuideDocument& guide, const StoredPictures& pictures,
                                               const std::string& output_path, bool include_checkboxes) {
    auto document = DocxWriter(guide, pictures, include_checkboxes).write();
    // Opened before packing, so a path that cannot be created returns its own error without the
    // build prefix used further down.
    auto file = OutputFile::create(output_path);
    if (!file) return unexpected(std::move(file).error());
    auto package = std::move(document).build_package();
    if (!package) {
        return unexpected(ExportError::output_failed(std::string(texts::kDocxBuildFailedPrefix) + package.error()));
    }
    if (auto written = file->write_and_close(*package); !written) {
        return unexpected(
            ExportError::output_failed(std::string(texts::kDocxBuildFailedPrefix) + written.error().detail));
    }
    return output_file_size(output_path);
}

ExportOutcome write_docx_export(const ExportJob& job) { return run_office_writer(export_docx, job); }

}  // namespace zv::exporter
