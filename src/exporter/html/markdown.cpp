/*
 * Builds a guide's Markdown in one string, item by item, and writes it out together with its
 * picture files. write_markdown_export() opens an OutputBatch, render_markdown() runs a
 * MarkdownWriter once over the guide, and the handler for each kind of item appends to out_.
 * Pictures come from pictures_, set up in the constructor; they go either into the text as data
 * URLs or into the batch, with a link in the text. The first error ends the rendering, and
 * commit() is reached only when everything was added.
 */
#include "exporter/html/markdown.hpp"

#include <variant>

#include "exporter/exported_captures.hpp"
#include "exporter/guide_texts.hpp"
#include "exporter/html/markdown_picture_names.hpp"
#include "exporter/markup_text.hpp"
#include "exporter/output_batch.hpp"
#include "exporter/output_files.hpp"
#include "exporter/picture/step_png.hpp"
#include "exporter/writer_texts.hpp"
#include "util/text_bytes.hpp"

namespace zv::exporter {
namespace {

constexpr std::string_view kImagesFolder = "images";

class MarkdownWriter {
public:
    // The initializer of pictures_ calls shown_captures(), which reads embed_ and files_, so both
    // must be set by then. The guide and the picture files are kept as references and must outlive
    // the writer.
    MarkdownWriter(const model::GuideDocument& guide, const StoredPictures& pictures,
                   const std::optional<MarkdownPictureFiles>& files, bool include_checkboxes, bool embed_pictures,
                   const RenderContext& render)
        : guide_(guide), files_(files), checkboxes_(include_checkboxes), embed_(embed_pictures),
          pictures_(step_pictures_ahead(pictures, guide.metadata.brand_color, shown_captures(guide), render)) {}

    // Good for one call per writer: out_ is moved into the result and counter_ is not reset.
    Result<std::string, ExportError> write() {
        out_.append("# ").append(
            escape_markdown(title_in(guide_.metadata.title, language(), texts::kMarkdownUntitled)));
        out_ += "\n\n";
        for (const auto& item : guide_.items) {
            // The type held by the variant picks the item() overload; this-> is needed because the
            // loop variable has the same name.
            auto written = std::visit([&](const auto& value) { return this->item(value); }, item.value);
            if (!written) return unexpected(std::move(written).error());
        }
        return std::move(out_);
    }

private:
    using Written = Result<void, ExportError>;

    std::string_view language() const { return guide_.source_language; }

    // The captures whose pictures the document shows: none when it neither embeds them nor has a
    // folder to put them in.
    std::vector<const model::CaptureItem*> shown_captures(const model::GuideDocument& guide) const {
        if (!embed_ && !files_) return {};
        return step_capture_order(guide.items, false);
    }

    void line_if_present(std::string_view prefix, const model::LocalizedText& text) {
        if (const auto found = find_text(text, language())) {
            out_.append(prefix).append(escape_markdown(*found)).append("\n\n");
        }
    }

    Written item(const model::SectionItem& section) {
        line_if_present("## ", section.title);
        return {};
    }
    Written item(const model::CalloutItem& callout) {
        // escape_markdown() turns line breaks into blanks, so the whole callout stays on its one
        // quoted line.
        if (const auto text = find_text(callout.text, language())) {
            out_.append("> [").append(escape_markdown(callout.kind)).append("] ");
            out_.append(escape_markdown(*text)).append("\n\n");
        }
        return {};
    }
    Written item(const model::BranchItem& branch) {
        line_if_present("### " + std::string(texts::kMarkdownBranchLabel), branch.title);
        return {};
    }
    Written item(const model::StepItem& step) {
        // Counts steps with and without pictures; the same number goes into the label, the alt
        // text and the file name.
        const auto number = ++counter_;
        if (checkboxes_) out_ += "- [ ] ";
        out_.append("**").append(texts::kMarkdownStepLabel).append(std::to_string(number)).append("**: ");
        out_.append(escape_markdown(instruction_in(step.text, language()))).append("\n\n");
        std::size_t position = 0;
        for (const auto& capture : step.captures) {
            // Counted before the picture is looked for, so one left out still uses up its
            // position: if the first is missing, the second keeps 2 in its name.
            ++position;
            auto written = picture(capture, number, position);
            if (!written) return written;
        }
        return {};
    }

    Written picture(const model::CaptureItem& capture, std::size_t number, std::size_t position) {
        if (!embed_ && !files_) return {};
        const auto picture = pictures_.take(capture);
        if (!picture) return {};
        const auto& png = picture->png;
        const auto alt = std::string("![") + std::string(texts::kMarkdownStepLabel) + std::to_string(number) + "](";
        if (embed_) {
            out_ += alt;
            append_png_data_url(out_, png);
            out_ += ")\n\n";
            return {};
        }
        // Asked for only when there is a picture to store, so a guide without any does not cause
        // the folder to be made here.
        if (auto created = create_output_folder(files_->images); !created) return created;
        const auto name = files_->name_prefix + step_picture_name(number, position, "png");
        if (auto added = files_->files.add(files_->images / name, png); !added) return added;
        // The link is relative to the document and must name the same folder as
        // markdown_picture_files(). Only the link is percent-encoded, not the file name: "my
        // guide_step_001_1.png" is linked as "./images/my%20guide_step_001_1.png".
        const auto link = std::string("./").append(kImagesFolder).append("/").append(name);
        out_.append(alt).append(markdown_link_destination(link)).append(")\n\n");
        return {};
    }

    const model::GuideDocument& guide_;
    const std::optional<MarkdownPictureFiles>& files_;
    bool checkboxes_;
    bool embed_;
    StepPictureAhead pictures_;  // after the fields that choose what it renders
    std::string out_;
    std::size_t counter_ = 0;
};

}  // namespace

std::optional<MarkdownPictureFiles> markdown_picture_files(const std::filesystem::path& output_path,
                                                           OutputBatch& files) {
    if (!output_path.has_parent_path()) return std::nullopt;
    // For "out/guide.md" the folder is "out/images" and the prefix "guide_".
    return MarkdownPictureFiles{output_path.parent_path() / kImagesFolder,
                                markdown_picture_stem(output_path.stem().string()) + "_", files};
}

Result<std::string, ExportError> render_markdown(const model::GuideDocument& guide, const StoredPictures& pictures,
                                                 const std::optional<MarkdownPictureFiles>& picture_files,
                                                 bool include_checkboxes, bool embed_pictures,
                                                 const RenderContext& render) {
    return MarkdownWriter(guide, pictures, picture_files, include_checkboxes, embed_pictures, render).write();
}

ExportOutcome write_markdown_export(const ExportJob& job) {
    const std::filesystem::path output(job.output_path);
    auto files = OutputBatch::create(output.parent_path());
    if (!files) return unexpected(std::move(files).error());
    // The temporary picture files last until the call returns, which is as long as the writer
    // inside refers to them.
    auto text = render_markdown(job.guide, job.pictures, markdown_picture_files(output, *files),
                                job.options.include_checkboxes, model::embeds_markdown_images(job.options), job.render);
    if (!text) return unexpected(std::move(text).error());
    if (auto added = files->add(output, util::text_bytes(*text)); !added) return unexpected(std::move(added).error());
    if (auto committed = files->commit(); !committed) return unexpected(std::move(committed).error());
    // Counts the bytes of the document only, not those of the picture files.
    return model::ExportResult{job.output_path, text->size()};
}

}  // namespace zv::exporter
