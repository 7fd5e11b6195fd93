#include "exporter/html/markdown.hpp"

#include <variant>

#include "exporter/exported_captures.hpp"
#include "exporter/guide_texts.hpp"
#include "exporter/markup_text.hpp"
#include "exporter/output_files.hpp"
#include "exporter/picture/step_png.hpp"
#include "exporter/writer_texts.hpp"

namespace zv::exporter {
namespace {

constexpr std::string_view kImagesFolder = "images";

class MarkdownWriter {
public:
    MarkdownWriter(const model::GuideDocument& guide, const StoredPictures& pictures,
                   const std::optional<std::filesystem::path>& folder, bool include_checkboxes, bool embed_pictures,
                   const RenderContext& render)
        : guide_(guide), folder_(folder), checkboxes_(include_checkboxes), embed_(embed_pictures),
          pictures_(step_pictures_ahead(pictures, guide.metadata.brand_color, shown_captures(guide), render)) {}

    Result<std::string, ExportError> write() {
        out_.append("# ").append(
            escape_markdown(title_in(guide_.metadata.title, language(), texts::kMarkdownUntitled)));
        out_ += "\n\n";
        for (const auto& item : guide_.items) {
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
        if (!embed_ && !folder_) return {};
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
        const auto number = ++counter_;
        if (checkboxes_) out_ += "- [ ] ";
        out_.append("**").append(texts::kMarkdownStepLabel).append(std::to_string(number)).append("**: ");
        out_.append(escape_markdown(instruction_in(step.text, language()))).append("\n\n");
        std::size_t position = 0;
        for (const auto& capture : step.captures) {
            ++position;
            auto written = picture(capture, number, position);
            if (!written) return written;
        }
        return {};
    }

    Written picture(const model::CaptureItem& capture, std::size_t number, std::size_t position) {
        if (!embed_ && !folder_) return {};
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
        const auto images = *folder_ / kImagesFolder;
        if (auto created = create_output_folder(images); !created) return created;
        const auto name = step_picture_name(number, position, "png");
        if (auto stored_file = write_output_file(images / name, png); !stored_file) return stored_file;
        out_.append(alt).append("./").append(kImagesFolder).append("/").append(name).append(")\n\n");
        return {};
    }

    const model::GuideDocument& guide_;
    const std::optional<std::filesystem::path>& folder_;
    bool checkboxes_;
    bool embed_;
    StepPictureAhead pictures_;  // after the fields that choose what it renders
    std::string out_;
    std::size_t counter_ = 0;
};

}  // namespace

Result<std::string, ExportError> render_markdown(const model::GuideDocument& guide, const StoredPictures& pictures,
                                                 const std::optional<std::filesystem::path>& folder,
                                                 bool include_checkboxes, bool embed_pictures,
                                                 const RenderContext& render) {
    return MarkdownWriter(guide, pictures, folder, include_checkboxes, embed_pictures, render).write();
}

ExportOutcome write_markdown_export(const ExportJob& job) {
    const std::filesystem::path output(job.output_path);
    std::optional<std::filesystem::path> folder;
    if (output.has_parent_path()) folder = output.parent_path();
    auto text = render_markdown(job.guide, job.pictures, folder, job.options.include_checkboxes,
                                model::embeds_markdown_images(job.options), job.render);
    if (!text) return unexpected(std::move(text).error());
    if (auto written = write_output_file(output, *text); !written) return unexpected(std::move(written).error());
    return model::ExportResult{job.output_path, text->size()};
}

}  // namespace zv::exporter
