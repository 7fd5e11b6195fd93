/*
 * Builds a Word file from a guide in two passes joined by a temporary spool. In the first,
 * DocxWriter walks the items in order, turning each into paragraphs and putting each rendered
 * picture into the spool while a sized placeholder goes into the document. In the second, the
 * package is written from the finished document and the spool. A picture that cannot be loaded or
 * rendered is skipped, whereas a failure of the spool ends the export.
 */
#include "exporter/ooxml/docx_export.hpp"

#include <filesystem>
#include <variant>

#include "exporter/export_texts.hpp"
#include "exporter/exported_captures.hpp"
#include "exporter/guide_texts.hpp"
#include "exporter/ooxml/docx_document.hpp"
#include "exporter/ooxml/office_items.hpp"
#include "exporter/output_files.hpp"
#include "exporter/picture/raster.hpp"
#include "exporter/picture/step_picture_queue.hpp"
#include "exporter/picture/step_png.hpp"
#include "util/zip_spool.hpp"
#include "util/zip_writer.hpp"

namespace zv::exporter {
namespace {

constexpr std::uint32_t kTitleSize = 36;    // half-points: 18 pt
constexpr std::uint32_t kSectionSize = 28;  // half-points: 14 pt
// In pixels. At 9525 EMU per pixel this is 5143500 EMU, or 5.625 inches.
constexpr double kMaxPictureWidth = 540.0;

// A step's picture as the document shows it: its compressed PNG, ready for the package, and its size.
struct DocxPicture {
    util::DeflatedEntry png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The pictures are rendered and compressed on the picture queue's threads and kept in `media`
// until the document part, which comes before them in the package, is written.
class DocxWriter {
public:
    // prepare is static, so it can be called here while the other members are still unset. The
    // queue gets the order of the captures up front; add_picture later takes them one by one.
    DocxWriter(const model::GuideDocument& guide, const StoredPictures& pictures, bool include_checkboxes,
               util::ZipSpool& media, const RenderContext& render)
        : guide_(guide), pictures_(step_capture_order(guide.items, false), prepare(pictures, render)),
          checkboxes_(include_checkboxes), media_(media), render_(render) {}

    // Moves the document out, so it can be called only once, on a writer that is about to go away.
    Result<docx::Document, std::string> write() && {
        document_.add_paragraph(docx::text_paragraph(std::string(office_title(guide_)), true, kTitleSize));
        for (const auto& item : guide_.items) {
            // The overload of add is chosen by the kind of item, so each kind the variant can hold
            // needs one.
            std::visit([&](const auto& value) { add(value); }, item.value);
            // The add overloads return nothing; a spool failure reaches this point through kept_.
            if (!kept_) return unexpected(std::move(kept_).error());
        }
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
        // Only steps raise the counter: a step, a section and another step give the numbers 1 and
        // 2.
        auto heading = office_step_label(checkboxes_, ++counter_);
        // Without a sentence the heading is the bare label, with no colon after it.
        if (const auto sentence = office_step_sentence(step, language(), render_); !sentence.empty()) {
            heading.append(": ").append(sentence);
        }
        document_.add_paragraph(docx::text_paragraph(std::move(heading), true));
        for (const auto& capture : step.captures) add_picture(capture);
    }

    void add_picture(const model::CaptureItem& capture) {
        auto picture = pictures_.take(capture);
        // After a failed put, the remaining captures of the same step are still taken but no
        // longer kept; write() stops once the step is done.
        if (!picture || !kept_) return;
        // The placeholder is added only after the spool has accepted the picture. Otherwise every
        // later picture would be read from the wrong entry, since the two are matched by position.
        kept_ = media_.put(picture->png);
        if (!kept_) return;
        // Both sides use the scale found from the width, which keeps the proportions. A picture of
        // 1080 by 600 pixels gets 0.5, so cx is 5143500 and cy is 2857500; one 200 pixels wide
        // keeps 1 and gets a cx of 1905000.
        const double scale = shrink_to_width(picture->width, kMaxPictureWidth);
        docx::Run run;
        run.content.emplace_back(
            docx::InlinePicture{.cx = truncate_to_u32(picture->width * scale * docx::kEmuPerPixel),
                                .cy = truncate_to_u32(picture->height * scale * docx::kEmuPerPixel)});
        document_.add_paragraph(docx::Paragraph{.runs = {std::move(run)}});
    }

    static StepPictureQueue<DocxPicture>::Render prepare(const StoredPictures& pictures, const RenderContext& render) {
        // The closure captures both arguments by value, because it is kept and run later by the
        // queue.
        return [pictures, render](const model::CaptureItem& capture) -> Result<DocxPicture, std::string> {
            const auto stored = pictures.load(capture.image_file);
            // The error text is left empty because add_picture looks only at whether there is a
            // picture.
            if (!stored) return unexpected(std::string());
            auto picture = render_step_picture(*stored, capture, std::nullopt, render);
            if (!picture) return unexpected(std::move(picture).error());
            // Compressing here puts that work on the queue's threads too, and the spool receives
            // data that is ready for the package.
            auto png = util::deflate_zip_entry(picture->png);
            if (!png) return unexpected(std::move(png).error());
            return DocxPicture{std::move(png).value(), picture->width, picture->height};
        };
    }

    // The guide, the spool and the render context are held by reference and must outlive the
    // writer.
    const model::GuideDocument& guide_;
    StepPictureQueue<DocxPicture> pictures_;
    bool checkboxes_;
    util::ZipSpool& media_;
    const RenderContext& render_;
    Result<void, std::string> kept_;  // the first failure to keep a picture
    std::uint32_t counter_ = 0;
    docx::Document document_;
};

}  // namespace

Result<std::uint64_t, ExportError> export_docx(const model::GuideDocument& guide, const StoredPictures& pictures,
                                               const std::string& output_path, bool include_checkboxes,
                                               const RenderContext& render) {
    const auto failed = [](std::string text) { return zip_failure(texts::kDocxBuildFailedPrefix, std::move(text)); };
    // The spool is created in the output file's folder; for a bare file name that folder path is
    // empty.
    auto media = util::ZipSpool::create(std::filesystem::path(output_path).parent_path());
    if (!media) return unexpected(failed(std::move(media).error()));
    // All pictures are rendered and spooled here, so a failure in this pass returns before
    // write_zip_output is called.
    auto document = DocxWriter(guide, pictures, include_checkboxes, *media, render).write();
    if (!document) return unexpected(failed(std::move(document).error()));
    // Borrows the document and the spool, which both live until this function returns.
    const auto fill = [&](util::ZipWriter& zip) -> Result<void, ExportError> {
        if (auto written = document->write_package(zip, *media); !written) return unexpected(failed(written.error()));
        return {};
    };
    if (auto written = write_zip_output(output_path, fill, nullptr, texts::kDocxBuildFailedPrefix); !written) {
        return unexpected(std::move(written).error());
    }
    return output_file_size(output_path);
}

ExportOutcome write_docx_export(const ExportJob& job) { return run_office_writer(export_docx, job); }

}  // namespace zv::exporter
