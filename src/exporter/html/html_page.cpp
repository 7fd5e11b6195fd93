/*
 * Writes a guide as HTML text from front to back. write_html_page does the main work: it writes
 * the head, the styles and the cover, sets up the picture queue with the captures in export order,
 * and lets PageBody append one item after another, passing the text on after each.
 * render_html_page joins those pieces into one string. Step blocks come out of append_step,
 * whether they belong to a top-level step, a sub-step, a branch case or a single step asked for
 * through render_html_step. Pictures are taken from the queue at the moment their step is written.
 */
#include "exporter/html/html_page.hpp"

#include <variant>

#include "exporter/exported_captures.hpp"
#include "exporter/guide_texts.hpp"
#include "exporter/html/qr_svg.hpp"
#include "exporter/html_text.hpp"
#include "exporter/markup_text.hpp"
#include "exporter/picture/step_png.hpp"
#include "exporter/writer_texts.hpp"

namespace zv::exporter {
namespace {

// The style sheet is split where the badge colour goes: this part must end in "background:" and
// the next must begin with ";", or the badge rule breaks.
constexpr std::string_view kBaseStyleBeforeBadge =
    "body{font-family:sans-serif;max-width:940px;margin:28px auto;padding:0 16px;color:#0f172a;background:#f8fafc}"
    ".step{background:#fff;border:1px solid #cbd5e1;border-radius:12px;padding:16px;margin:14px 0}"
    ".substep-wrap{margin-left:28px}"
    ".badge{display:inline-block;background:";
constexpr std::string_view kBaseStyleAfterBadge =
    ";color:#fff;border-radius:6px;padding:2px 8px;font-weight:bold;margin-right:8px}"
    "img{max-width:100%;border:1px solid #e2e8f0;border-radius:8px;margin-top:8px}"
    ".callout{border-left:4px solid #f59e0b;background:#fffbeb;padding:12px;border-radius:6px}"
    ".branch{border:1px dashed #6366f1;border-radius:12px;padding:12px;margin:14px 0;background:#eef2ff}"
    ".qr-box{display:inline-flex;align-items:center;gap:12px;background:#fff;padding:10px;border:1px solid "
    "#cbd5e1;border-radius:10px;margin:8px 0}"
    ".qa-box{background:#fef2f2;border:1px solid #fecaca;border-radius:10px;padding:12px;margin:12px 0}"
    ".ts{font-size:12px;color:#64748b}"
    ".expected{font-size:13px;color:#047857}";

struct LayoutStyle {
    std::string_view layout;
    std::string_view style;
};
// Added after the base style, so a rule here wins over a base rule with the same selector:
// "compact_print" turns the step's padding of 16px into 8px 12px. Properties not named here keep
// their base values.
constexpr LayoutStyle kLayoutStyles[] = {
    {"two_column", ".step{display:grid;grid-template-columns:1fr 1.2fr;gap:16px;align-items:start}"},
    {"compact_print", ".step{padding:8px 12px;margin:8px 0}img{max-height:240px;width:auto}"},
    {"one_page_cheatsheet",
     "body{max-width:1200px}.steps-root{display:grid;grid-template-columns:repeat(2,1fr);gap:12px}"
     ".step{margin:0;padding:10px}img{max-height:180px}"},
};
// Mirrors the side margins and the callout's bar for right-to-left languages. It has to follow the
// base style, whose left-hand values it resets.
constexpr std::string_view kRtlStyle =
    ".substep-wrap{margin-left:0;margin-right:28px}.badge{margin-right:0;margin-left:8px}"
    ".callout{border-left:none;border-right:4px solid #f59e0b}";

std::string_view layout_style(std::string_view layout) {
    for (const auto& entry : kLayoutStyles) {
        if (entry.layout == layout) return entry.style;
    }
    // A name that is not in the table, "single_column" among them, adds nothing and leaves the
    // base style's single column.
    return {};
}

// The fields a step and a sub-step share, which is all a step block shows.
struct StepParts {
    // These are references, so the parts are valid only as long as the step they were made from.
    // The callers here use them within one call.
    const model::ActionInfo& action;
    const model::StepText& text;
    const std::optional<model::LocalizedText>& expected_result;
    const std::vector<model::CaptureItem>& captures;
};

// Fits a type that has these four members; one that lacks any of them does not compile.
template <typename Step>
StepParts parts_of(const Step& step) {
    return {step.action, step.text, step.expected_result, step.captures};
}

// `label` and the data URL go into the markup unescaped, so a label must be plain text such as
// "3.1", which is how PageBody builds it from its counters.
void append_step_pictures(std::string& out, const std::vector<model::CaptureItem>& captures, std::string_view label,
                          HtmlPictureAhead& pictures) {
    for (const auto& capture : captures) {
        const auto picture = pictures.take(capture);
        // A picture that could not be made is skipped; the step's text and its other pictures
        // still appear.
        if (!picture) continue;
        out.append("<img src=\"").append(*picture);
        out.append("\" alt=\"Step ").append(label).append("\" />\n");
    }
}

// Writes a step as two child blocks, text and media. The "two_column" layout makes the step a grid
// of two columns and relies on exactly these two children.
void append_step(std::string& out, const StepParts& step, std::string_view label, const model::GuideDocument& guide,
                 HtmlPictureAhead& pictures, bool include_checkboxes, bool include_timestamps,
                 const RenderContext& render) {
    const auto& language = guide.source_language;
    out += "<div class=\"step\">\n<div class=\"step-text\"><p class=\"step-title\">";
    if (include_checkboxes) out += "<input type=\"checkbox\" /> ";
    out.append("<span class=\"badge\">").append(label).append("</span> ");
    // With sentences switched off, the badge and, if asked for, the checkbox and the time stay in
    // the title line.
    if (!render.sentences_off) append_escaped_html(out, instruction_in(step.text, language));
    if (include_timestamps) {
        out += " <span class=\"ts\">(";
        append_escaped_html(out, step.action.timestamp);
        out += ")</span>";
    }
    out += "</p>";
    // Two things can be missing: the expected result itself, or a text for it that find_text can
    // offer for the language. In both cases the paragraph is left out with its label.
    if (step.expected_result) {
        if (const auto expected = find_text(*step.expected_result, language)) {
            out.append("<p class=\"expected\">").append(texts::kHtmlExpectedLabel);
            append_escaped_html(out, *expected);
            out += "</p>";
        }
    }
    // The media block is written even without pictures, so the two-column grid keeps its shape.
    out += "</div>\n<div class=\"step-media\">\n";
    append_step_pictures(out, step.captures, label, pictures);
    out += "</div>\n</div>\n";
}

void append_callout_kind(std::string& out, const model::CalloutItem& callout) {
    // The kind is a code such as "tip", but it comes from the guide like every other text.
    append_escaped_html(out, callout.kind);
}

// Writes the items into `out` and keeps the step count between them, so one PageBody must serve
// the whole page. It holds references to its arguments, which must outlive it.
class PageBody {
public:
    PageBody(std::string& out, const model::GuideDocument& guide, HtmlPictureAhead& pictures, bool include_checkboxes,
             bool include_timestamps, const RenderContext& render)
        : out_(out), guide_(guide), pictures_(pictures), checkboxes_(include_checkboxes),
          timestamps_(include_timestamps), render_(render) {}

    // Chooses the write overload for the item's kind; a kind added to the variant needs an
    // overload of its own.
    void item(const model::GuideItem& item) {
        std::visit([&](const auto& value) { write(value); }, item.value);
    }

private:
    std::string_view language() const { return guide_.source_language; }

    void step(const StepParts& parts, std::string_view label) {
        append_step(out_, parts, label, guide_, pictures_, checkboxes_, timestamps_, render_);
    }

    void write(const model::SectionItem& section) {
        out_ += "<h2>";
        append_escaped_html(out_, text_in(section.title, language()));
        out_ += "</h2>\n";
    }
    // The kind is used twice, as a second class and as the visible label: "tip" gives the class
    // "callout tip" and the text "[tip]".
    void write(const model::CalloutItem& callout) {
        out_ += "<blockquote class=\"callout ";
        append_callout_kind(out_, callout);
        out_ += "\"><strong>[";
        append_callout_kind(out_, callout);
        out_ += "]</strong> ";
        append_escaped_html(out_, text_in(callout.text, language()));
        out_ += "</blockquote>\n";
    }
    // Sub-steps take the parent's number as prefix and count from 1 again under each step: 3 is
    // followed by 3.1 and 3.2, and the next step is 4. Their blocks follow the parent's block
    // rather than lying inside it.
    void write(const model::StepItem& item) {
        const auto label = std::to_string(++counter_);
        step(parts_of(item), label);
        std::size_t position = 0;
        for (const auto& sub_step : item.sub_steps) {
            out_ += "<div class=\"substep-wrap\">";
            step(parts_of(sub_step), label + "." + std::to_string(++position));
            out_ += "</div>";
        }
    }
    void write(const model::BranchItem& branch) {
        out_.append("<div class=\"branch\"><h3>").append(texts::kHtmlBranchLabel);
        append_escaped_html(out_, text_in(branch.title, language()));
        out_ += "</h3>";
        for (const auto& branch_case : branch.cases) {
            out_.append("<div class=\"branch-case\"><h4>").append(texts::kHtmlCaseMarker);
            append_escaped_html(out_, text_in(branch_case.condition, language()));
            out_ += "</h4>";
            for (const auto& inner : branch_case.items) case_item(inner);
            out_ += "</div>";
        }
        out_ += "</div>";
    }
    // Inside a case only callouts (without their kind label) and steps (without sub-steps) show.
    void case_item(const model::GuideItem& item) {
        // Sections and nested branches match neither test, so they leave no output and do not
        // advance the counter. The flowchart skips the same kinds, which keeps its numbers equal
        // to these.
        if (const auto* callout = std::get_if<model::CalloutItem>(&item.value)) {
            out_ += "<blockquote class=\"callout ";
            append_callout_kind(out_, *callout);
            out_ += "\">";
            append_escaped_html(out_, text_in(callout->text, language()));
            out_ += "</blockquote>";
        } else if (const auto* inner_step = std::get_if<model::StepItem>(&item.value)) {
            step(parts_of(*inner_step), std::to_string(++counter_));
        }
    }

    std::string& out_;
    const model::GuideDocument& guide_;
    HtmlPictureAhead& pictures_;
    bool checkboxes_;
    bool timestamps_;
    const RenderContext& render_;
    // The last number given out. Top-level steps and steps inside cases share it, while sub-steps
    // leave it alone.
    std::size_t counter_ = 0;
};

// Writes what stands between the title and the steps. The author and date line is written for
// every guide; the subtitle, QR code and QA block depend on the guide.
void append_header(std::string& out, const model::GuideDocument& guide) {
    const auto& metadata = guide.metadata;
    if (metadata.subtitle) {
        if (const auto subtitle = find_text(*metadata.subtitle, guide.source_language)) {
            out += "<p class=\"subtitle\">";
            append_escaped_html(out, *subtitle);
            out += "</p>";
        }
    }
    out.append("<p class=\"meta\">").append(texts::kHtmlAuthorLabel);
    append_escaped_html(out, metadata.author);
    out += texts::kHtmlUpdatedLabel;
    append_escaped_html(out, format_jst_date(metadata.updated_at));
    out += "</p>";
    if (metadata.qr_code_text) {
        // If no QR code can be made from the text, its caption is dropped too. The code itself is
        // SVG markup and goes in unescaped; the caption is guide text and is escaped.
        if (const auto qr = render_qr_svg(*metadata.qr_code_text)) {
            out.append("<div class=\"qr-box\"><div>").append(*qr).append("</div><div class=\"qr-caption\">");
            append_escaped_html(out, *metadata.qr_code_text);
            out += "</div></div>";
        }
    }
    // Once there is a QA block its three labels are written, even where a value is empty.
    if (guide.qa) {
        const auto field = [&](std::string_view label, const std::string& value) {
            out += label;
            append_escaped_html(out, value);
        };
        out.append("<div class=\"qa-box\"><strong>").append(texts::kHtmlQaHeading);
        append_escaped_html(out, guide.qa->severity);
        out += ")</strong><br>";
        field(texts::kHtmlExpectedLabel, guide.qa->expected_result);
        out += "<br>";
        field(texts::kHtmlActualLabel, guide.qa->actual_result);
        out += "<br>";
        field(texts::kHtmlEnvironmentLabel, guide.qa->environment);
        out += "</div>";
    }
}

HtmlPictureAhead html_pictures_ahead(const StoredPictures& pictures, std::optional<std::string_view> brand_color,
                                     std::vector<const model::CaptureItem*> order, const RenderContext& render) {
    // The queue returned below keeps the callback after this function has ended, so the callback
    // captures by value; a reference to this local would dangle.
    const std::optional<std::string> brand(brand_color);
    return HtmlPictureAhead(std::move(order), [pictures, brand, render](const model::CaptureItem& capture) {
        return render_step_data_url(pictures, capture, brand, render);
    });
}

}  // namespace

// Serves as the queue's callback, so the Base64 encoding happens wherever the queue runs it and
// not while the page text is put together. An error is passed on, and append_step_pictures then
// leaves the picture out.
HtmlPictureAhead::Rendered render_step_data_url(const StoredPictures& pictures, const model::CaptureItem& capture,
                                                std::optional<std::string_view> brand_color,
                                                const RenderContext& render) {
    auto picture = render_listed_step_picture(pictures, capture, brand_color, render);
    if (!picture) return unexpected(std::move(picture).error());
    std::string url;
    append_png_data_url(url, picture->png);
    return url;
}

void append_html_step(std::string& out, const model::StepItem& step, std::string_view label,
                      const model::GuideDocument& guide, HtmlPictureAhead& pictures, bool include_checkboxes,
                      bool include_timestamps, const RenderContext& render) {
    append_step(out, parts_of(step), label, guide, pictures, include_checkboxes, include_timestamps, render);
}

std::string render_html_step(const model::StepItem& step, std::string_view label, const model::GuideDocument& guide,
                             const StoredPictures& pictures, bool include_checkboxes, bool include_timestamps,
                             const RenderContext& render) {
    std::string out;
    // The list of captures to prepare is empty here, so a picture is first asked for when the
    // step's block takes it.
    auto rendered = html_pictures_ahead(pictures, guide.metadata.brand_color, {}, render);
    append_html_step(out, step, label, guide, rendered, include_checkboxes, include_timestamps, render);
    return out;
}

std::string render_html_page(const model::GuideDocument& guide, const StoredPictures& pictures, bool include_checkboxes,
                             std::string_view layout, bool include_timestamps, const RenderContext& render) {
    std::string page;
    write_html_page(
        [&](std::string_view piece) {
            page.append(piece);
            // Going on after every piece means the string ends up holding the complete page.
            return true;
        },
        guide, pictures, include_checkboxes, layout, include_timestamps, render);
    return page;
}

// The head and the first item leave in one piece, then one piece follows per further item, then
// the closing tags: three items make four pieces. A guide without items goes out as a single
// piece.
void write_html_page(const PagePieces& emit, const model::GuideDocument& guide, const StoredPictures& pictures,
                     bool include_checkboxes, std::string_view layout, bool include_timestamps,
                     const RenderContext& render) {
    // Escaped once here and used as it is in both the title element and the heading.
    const auto title = escape_html(title_in(guide.metadata.title, guide.source_language, texts::kHtmlUntitled));
    const bool rtl = is_rtl_language(guide.source_language);
    std::string out = "<!doctype html><html lang=\"";
    append_escaped_html(out, guide.source_language);
    out += "\"";
    if (rtl) out += " dir=\"rtl\"";
    out.append("><head><meta charset=\"UTF-8\"><title>").append(title).append("</title><style>");
    out.append(kBaseStyleBeforeBadge).append(css_color_or(guide.metadata.brand_color, model::kDefaultBrandColor));
    out.append(kBaseStyleAfterBadge).append(layout_style(layout));
    // Must stay behind the base and layout styles so that its mirrored values win.
    if (rtl) out += kRtlStyle;
    out.append("</style></head><body><h1>").append(title).append("</h1>");
    append_header(out, guide);
    // PageFile in html_export.cpp looks for exactly this tag to place the flowchart box before it,
    // so the text must match kStepsRoot there and must not be divided between two pieces.
    out += "<div class=\"steps-root\">";
    // The capture list is handed over before the first item is written, so rendering can run ahead
    // of the text. It should name the captures in the order in which PageBody takes them.
    auto rendered =
        html_pictures_ahead(pictures, guide.metadata.brand_color, exported_capture_order(guide.items), render);
    PageBody body(out, guide, rendered, include_checkboxes, include_timestamps, render);
    for (const auto& item : guide.items) {
        body.item(item);
        // A refused piece ends the page at once, without closing tags; reporting the failure is
        // left to the owner of `emit`.
        if (!emit(out)) return;
        // PageBody holds a reference to this string, so it is emptied and reused. The piece given
        // to `emit` is a view of it and is valid only during that call.
        out.clear();
    }
    out += "</div></body></html>";
    // Nothing follows this piece, so its result makes no difference here.
    emit(out);
}

}  // namespace zv::exporter
