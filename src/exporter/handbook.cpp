/*
 * Combines several guides into one handbook, a chapter for each guide, and writes it as HTML,
 * Markdown, DOCX or PDF. export_handbook_document checks the request, looks the format up and
 * calls its handbook writer. HTML and Markdown are built here as text, whereas DOCX and PDF merge
 * the chapters into a single guide and hand that to the ordinary guide writers. Chapters are
 * numbered from 1 in the order of the guides, and their titles and headings come from the same two
 * helpers in all four formats.
 */
#include "exporter/handbook.hpp"

#include <unordered_map>
#include <variant>

#include "exporter/export_memory.hpp"
#include "exporter/guide_texts.hpp"
#include "exporter/html/html_page.hpp"
#include "exporter/html_text.hpp"
#include "exporter/markup_text.hpp"
#include "exporter/ooxml/docx_export.hpp"
#include "exporter/output_files.hpp"
#include "exporter/pdf/pdf.hpp"
#include "exporter/writer_texts.hpp"
#include "util/unicode_text.hpp"

namespace zv::exporter {
namespace {

constexpr std::string_view kDefaultAccent = "#2563EB";
constexpr std::string_view kMergedLanguage = "ja-JP";
// Starts the id of each chapter's section in a merged guide: hb-sec-1, hb-sec-2 and so on.
constexpr std::string_view kChapterSectionPrefix = "hb-sec-";

// The handbook style sheet, cut where the accent colour goes.
constexpr std::string_view kStyleBeforeLinkAccent =
    "*{box-sizing:border-box}"
    "body{font-family:sans-serif;max-width:1240px;margin:28px auto;padding:0 20px;color:#0f172a;background:#f8fafc}"
    ".layout{display:grid;grid-template-columns:280px minmax(0,1fr);gap:24px;align-items:start}"
    ".toc{position:sticky;top:24px;max-height:calc(100vh - 48px);overflow-y:auto;background:#fff;border:1px solid "
    "#cbd5e1;border-radius:12px;padding:18px}"
    ".toc h2{margin:0 0 12px;font-size:16px;padding-bottom:8px;border-bottom:1px solid #e2e8f0}"
    ".toc ol{margin:0;padding-left:20px;display:flex;flex-direction:column;gap:8px;font-size:14px}"
    ".toc a{color:#1e293b;text-decoration:none;line-height:1.4}"
    ".toc a:hover{color:";
// The accent colour is put in before this piece and before each of the next two, which is why they
// open with the semicolon that ends its declaration. The four pieces form valid CSS only when
// joined in this order.
constexpr std::string_view kStyleBeforeCoverAccent =
    ";text-decoration:underline}"
    ".content{min-width:0}"
    ".cover{background:#fff;border-top:6px solid ";
constexpr std::string_view kStyleBeforeBadgeAccent =
    ";border-radius:12px;padding:24px;margin-bottom:20px;box-shadow:0 2px 8px rgba(0,0,0,.06)}"
    ".chapter{margin-bottom:32px;padding-top:12px;border-top:2px solid #e2e8f0}"
    ".step{background:#fff;border:1px solid #cbd5e1;border-radius:12px;padding:16px;margin:14px 0}"
    ".badge{display:inline-block;background:";
constexpr std::string_view kStyleAfterAccents =
    ";color:#fff;border-radius:6px;padding:2px 8px;font-weight:bold;margin-right:8px}"
    "img{max-width:100%;border:1px solid #e2e8f0;border-radius:8px;margin-top:8px}"
    ".callout{border-left:4px solid #f59e0b;background:#fffbeb;padding:12px;border-radius:6px}"
    ".branch{border:1px dashed #6366f1;border-radius:12px;padding:12px;margin:14px 0;background:#eef2ff}"
    "@media (max-width:820px){.layout{grid-template-columns:1fr}.toc{position:static;max-height:none}}"
    "@media print{.layout{display:block}.toc{position:static;max-height:none;margin-bottom:24px}}";

// A guide without any title gets the untitled text and its chapter number. Otherwise the source
// language's title is taken, or the one with the smallest tag: a ja-JP guide titled only in en-US
// and fr-FR gets the en-US title. The result is plain text, which the HTML and Markdown callers
// escape.
std::string chapter_title(const model::GuideDocument& guide, std::size_t chapter) {
    const auto& title = guide.metadata.title;
    if (title.empty()) return std::string(texts::kHandbookUntitledGuide) + std::to_string(chapter);
    return std::string(title_in(title, guide.source_language, {}));
}

// Adds the title as it stands, so one meant for HTML or Markdown must be escaped before the call.
std::string chapter_heading(std::size_t chapter, std::string_view title) {
    return std::string(texts::kHandbookChapterPrefix) + std::to_string(chapter) +
           std::string(texts::kHandbookChapterSuffix) + std::string(title);
}

// The captures a chapter shows, in order: those of its steps, also of the steps directly inside
// branch cases; sub-steps are not shown.
void add_chapter_captures(const std::vector<model::GuideItem>& items, std::vector<const model::CaptureItem*>& order) {
    const auto add = [&](const model::StepItem& step) {
        for (const auto& capture : step.captures) order.push_back(&capture);
    };
    for (const auto& item : items) {
        if (const auto* step = std::get_if<model::StepItem>(&item.value)) add(*step);
        const auto* branch = std::get_if<model::BranchItem>(&item.value);
        if (!branch) continue;
        for (const auto& branch_case : branch->cases) {
            for (const auto& inner : branch_case.items) {
                // Only steps are taken; a branch or other item nested in a case is passed over,
                // just as ChapterWriter does when it writes the case.
                if (const auto* step = std::get_if<model::StepItem>(&inner.value)) add(*step);
            }
        }
    }
}

// Every chapter's pictures, each framed in its own guide's brand colour, rendered ahead across the
// chapter ends.
HtmlPictureAhead handbook_pictures_ahead(const std::vector<model::GuideDocument>& guides,
                                         const StoredPictures& pictures, const RenderContext& render) {
    std::vector<const model::CaptureItem*> order;
    // Keyed by the capture's address and holding views of the brand colours, so the guides must
    // stay alive and unmoved while pictures are being rendered.
    std::unordered_map<const model::CaptureItem*, std::string_view> brands;
    for (const auto& guide : guides) {
        const std::size_t first = order.size();
        add_chapter_captures(guide.items, order);
        // The captures added since first belong to this guide: if the guides before it gave 3, its
        // own start at index 3.
        for (std::size_t i = first; i < order.size(); ++i) brands.emplace(order[i], guide.metadata.brand_color);
    }
    auto data_url = [pictures, render, brands = std::move(brands)](const model::CaptureItem& capture) {
        const auto brand = brands.find(&capture);
        if (brand == brands.end()) return HtmlPictureAhead::Rendered(unexpected(std::string()));
        return render_step_data_url(pictures, capture, brand->second, render);
    };
    return HtmlPictureAhead(std::move(order), std::move(data_url));
}

// One chapter's items; steps, also those directly inside branch cases, numbered "chapter.k".
class ChapterWriter {
public:
    // Keeps references to the output text, the guide, the pictures and the render context, which
    // must all outlive the writer.
    ChapterWriter(std::string& out, const model::GuideDocument& guide, std::size_t chapter, HtmlPictureAhead& pictures,
                  bool include_checkboxes, const RenderContext& render)
        : out_(out), guide_(guide), chapter_(chapter), pictures_(pictures), checkboxes_(include_checkboxes),
          render_(render) {}

    void item(const model::GuideItem& item) {
        // The write overload is picked by the item's type, so an item type added to the model
        // without an overload here does not compile.
        std::visit([&](const auto& value) { write(value); }, item.value);
    }

private:
    std::string_view language() const { return guide_.source_language; }

    // Escapes only the text. The opening and closing parts go out as they are and must hold
    // nothing taken from a guide.
    void element(std::string_view open, std::string_view text, std::string_view close) {
        out_ += open;
        append_escaped_html(out_, text);
        out_ += close;
    }
    void write(const model::SectionItem& section) { element("<h3>", text_in(section.title, language()), "</h3>"); }
    void write(const model::CalloutItem& callout) {
        // The kind is written twice, in the class and in the label: the kind "note" gives the
        // class "callout note" and the label "[note]".
        element("<blockquote class=\"callout ", callout.kind, "\"><strong>[");
        element("", callout.kind, "]</strong> ");
        element("", text_in(callout.text, language()), "</blockquote>");
    }
    void write(const model::StepItem& step) {
        // The counter rises before use and is shared with the steps in branches: in chapter 2, a
        // step, a branch with two steps and another step become 2.1, 2.2, 2.3 and 2.4.
        const auto label = std::to_string(chapter_) + "." + std::to_string(++counter_);
        append_html_step(out_, step, label, guide_, pictures_, checkboxes_, false, render_);
    }
    void write(const model::BranchItem& branch) {
        element(std::string("<div class=\"branch\"><h4>").append(texts::kHtmlBranchLabel),
                text_in(branch.title, language()), "</h4>");
        for (const auto& branch_case : branch.cases) {
            element(std::string("<div class=\"branch-case\"><h5>").append(texts::kHtmlCaseMarker),
                    text_in(branch_case.condition, language()), "</h5>");
            for (const auto& inner : branch_case.items) {
                if (const auto* step = std::get_if<model::StepItem>(&inner.value)) write(*step);
            }
            out_ += "</div>";
        }
        out_ += "</div>";
    }

    std::string& out_;
    const model::GuideDocument& guide_;
    std::size_t chapter_;
    HtmlPictureAhead& pictures_;
    bool checkboxes_;
    const RenderContext& render_;
    std::size_t counter_ = 0;
};

// The size reported is the byte count of the text. The path is turned into valid UTF-8 for the
// result alone; the file is written to the path as given.
ExportOutcome write_text_document(const std::string& output_path, const std::string& text) {
    if (auto written = write_output_file(output_path, text); !written) return unexpected(std::move(written).error());
    return model::ExportResult{util::utf8_lossy(output_path), text.size()};
}

}  // namespace

// Contents and chapters grow side by side in one pass and are joined into the page at the end.
// Each contents link points to the section id with the same number, so chapter-3 appears in both.
std::string render_handbook_html(const model::HandbookDocument& handbook,
                                 const std::vector<model::GuideDocument>& guides, const StoredPictures& pictures,
                                 bool include_checkboxes, const RenderContext& render) {
    std::string contents = "<nav class=\"toc\"><h2>" + std::string(texts::kHandbookContents) + "</h2><ol>";
    std::string chapters;
    auto rendered = handbook_pictures_ahead(guides, pictures, render);
    for (std::size_t i = 0; i < guides.size(); ++i) {
        const auto chapter = i + 1;
        const auto number = std::to_string(chapter);
        // The title is escaped once here, since the same heading goes into both the contents and
        // the chapter.
        const auto heading = chapter_heading(chapter, escape_html(chapter_title(guides[i], chapter)));
        contents.append("<li><a href=\"#chapter-").append(number).append("\">").append(heading).append("</a></li>");
        chapters.append("<section class=\"chapter\" id=\"chapter-").append(number).append("\"><h2>");
        chapters.append(heading).append("</h2>");
        // A new writer for each chapter makes its step numbers start again at 1.
        ChapterWriter writer(chapters, guides[i], chapter, rendered, include_checkboxes, render);
        for (const auto& item : guides[i].items) writer.item(item);
        chapters += "</section>";
    }
    contents += "</ol></nav>";

    // Goes into the style sheet without HTML escaping, so the colour first passes through
    // css_color_or, with a default to fall back on.
    const auto accent = css_color_or(handbook.brand_color, kDefaultAccent);
    const auto title = escape_html(handbook.title);
    std::string page =
        "<!doctype html><html lang=\"ja\"><head><meta charset=\"UTF-8\"><meta name=\"viewport\" "
        "content=\"width=device-width,initial-scale=1\"><title>";
    page.append(title).append("</title><style>");
    page.append(kStyleBeforeLinkAccent).append(accent).append(kStyleBeforeCoverAccent).append(accent);
    page.append(kStyleBeforeBadgeAccent).append(accent).append(kStyleAfterAccents);
    page.append("</style></head><body><div class=\"layout\">").append(contents);
    page.append("<main class=\"content\"><div class=\"cover\"><h1>").append(title).append("</h1><p>");
    append_escaped_html(page, handbook.description);
    page.append("</p><p>").append(texts::kHtmlAuthorLabel);
    append_escaped_html(page, handbook.author);
    page += texts::kHtmlUpdatedLabel;
    append_escaped_html(page, format_jst_date(handbook.updated_at));
    page.append("</p></div>").append(chapters).append("</main></div></body></html>");
    return page;
}

// Writes text only, without pictures. The titles are escaped while the contents list is written
// and then kept, so that the headings below repeat them exactly.
std::string render_handbook_markdown(const model::HandbookDocument& handbook,
                                     const std::vector<model::GuideDocument>& guides) {
    std::string out = "# " + escape_markdown(handbook.title) + "\n\n" + escape_markdown(handbook.description) +
                      "\n\n## " + std::string(texts::kHandbookContents) + "\n";
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < guides.size(); ++i) {
        titles.push_back(escape_markdown(chapter_title(guides[i], i + 1)));
        out.append(std::to_string(i + 1)).append(". ").append(titles.back()).append("\n");
    }
    out += "\n";
    for (std::size_t i = 0; i < guides.size(); ++i) {
        const auto chapter = std::to_string(i + 1);
        out.append("## ").append(chapter_heading(i + 1, titles[i])).append("\n\n");
        // Counts top-level steps alone; other items, steps inside branches included, are not
        // written. Numbers can therefore differ from the HTML handbook's: in chapter 2, after a
        // step and a branch with two steps, the next step is 2.2 here and 2.4 there.
        std::size_t k = 0;
        for (const auto& item : guides[i].items) {
            if (const auto* step = std::get_if<model::StepItem>(&item.value)) {
                out.append(chapter).append(".").append(std::to_string(++k)).append(". ");
                out.append(escape_markdown(instruction_in(step->text, guides[i].source_language))).append("\n");
            }
        }
        out += "\n";
    }
    return out;
}

// Builds the guide that the DOCX and PDF writers take. Its id, author, dates and colour come from
// the handbook; of the guides' own metadata only the titles are kept, in the chapter sections. The
// items are copied, so the given guides stay untouched.
model::GuideDocument merge_handbook_guides(const model::HandbookDocument& handbook,
                                           const std::vector<model::GuideDocument>& guides) {
    const std::string language(kMergedLanguage);
    model::GuideDocument merged;
    merged.guide_id = handbook.handbook_id;
    merged.mode = model::GuideMode::HowTo;
    merged.source_language = language;
    merged.languages = {language};
    merged.metadata.title = {{language, handbook.title}};
    merged.metadata.subtitle = model::LocalizedText{{language, handbook.description}};
    merged.metadata.author = handbook.author;
    merged.metadata.created_at = handbook.created_at;
    merged.metadata.updated_at = handbook.updated_at;
    merged.metadata.brand_color = handbook.brand_color;
    merged.system_context = {.os_version = "", .cpu = "", .ram_gb = 0.0, .displays = {}};
    for (std::size_t i = 0; i < guides.size(); ++i) {
        const auto chapter = i + 1;
        model::SectionItem section{std::string(kChapterSectionPrefix) + std::to_string(chapter),
                                   {{language, chapter_heading(chapter, chapter_title(guides[i], chapter))}}};
        // The section goes in ahead of the guide's items and marks where the chapter begins: two
        // guides with 4 and 2 items make 8 merged items.
        merged.items.push_back(model::GuideItem{std::move(section)});
        merged.items.insert(merged.items.end(), guides[i].items.begin(), guides[i].items.end());
    }
    return merged;
}

ExportOutcome write_html_handbook(const HandbookJob& job) {
    const auto page = render_handbook_html(job.handbook, job.guides, job.pictures, job.include_checkboxes, job.render);
    return write_text_document(job.output_path, page);
}

ExportOutcome write_markdown_handbook(const HandbookJob& job) {
    return write_text_document(job.output_path, render_handbook_markdown(job.handbook, job.guides));
}

ExportOutcome write_docx_handbook(const HandbookJob& job) {
    auto size = export_docx(merge_handbook_guides(job.handbook, job.guides), job.pictures, job.output_path,
                            job.include_checkboxes, job.render);
    if (!size) return unexpected(std::move(size).error());
    return model::ExportResult{util::utf8_lossy(job.output_path), *size};
}

ExportOutcome write_pdf_handbook(const HandbookJob& job) {
    // The job below only refers to the merged guide and the options, so both are locals that live
    // until the writer returns.
    const auto merged = merge_handbook_guides(job.handbook, job.guides);
    const model::ExportOptions options;  // the PDF handbook never has check boxes, whatever the command asked
    // The job is filled in directly because a handbook does not pass through run_export: it has no
    // timestamps and the default layout.
    return write_pdf_export(
        {"pdf", merged, job.pictures, job.output_path, options, false, model::kDefaultLayoutTemplate, job.render});
}

Result<model::ExportResult, ExportError> export_handbook_document(
    const model::HandbookDocument& handbook, const std::vector<model::GuideDocument>& guides,
    const StoredPictures& pictures, std::string_view format, const std::string& output_path, bool include_checkboxes,
    std::string_view token, const std::optional<PrivacyTokenEntry>& entry, std::int64_t now) {
    // The token is checked against the handbook's id; the ids of its guides are not looked at.
    if (auto checked = check_privacy_token(token, entry, handbook.handbook_id, now); !checked) {
        return unexpected(std::move(checked).error());
    }
    if (auto created = create_parent_folder(output_path); !created) return unexpected(std::move(created).error());
    const auto* known = find_export_format(format);
    // A known format without a handbook writer is refused with the same error as an unknown id.
    if (!known || !known->write_handbook) return unexpected(ExportError::unsupported_format(format));
    const ExportMemoryHold memory;
    return known->write_handbook({handbook, guides, pictures, output_path, include_checkboxes, {}});
}

}  // namespace zv::exporter
