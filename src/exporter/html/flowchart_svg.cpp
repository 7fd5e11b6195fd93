/*
 * Turns a guide into one SVG string in two passes. NodeCollector first flattens the items into a
 * list of nodes whose texts are already chosen for the guide's language, cut to length and
 * numbered. FlowchartDrawing then walks that list from top to bottom; each draw call returns the
 * height it used, which places the next arrow and node. The width has to be known before drawing,
 * because everything is laid out around the centre line, while the height is known only
 * afterwards. The nodes are therefore drawn into a separate string, and the root element is
 * written around it at the end.
 */
#include "exporter/html/flowchart_svg.hpp"

#include <algorithm>
#include <cstdint>
#include <variant>
#include <vector>

#include "exporter/guide_texts.hpp"
#include "exporter/markup_text.hpp"
#include "exporter/writer_texts.hpp"
#include "util/unicode_text.hpp"

namespace zv::exporter {
namespace {

using Number = std::int64_t;

constexpr std::string_view kDefaultAccent = "#2563EB";
constexpr Number kMinWidth = 620;
constexpr Number kTop = 24;
constexpr Number kArrowLength = 26;
constexpr Number kBottomMargin = 28;
// Case boxes stand 190 apart centre to centre, while the picture reserves 210 per case plus 60, so
// the outer boxes keep clear of the edges.
constexpr Number kCaseSpacing = 190;
constexpr Number kCaseColumnWidth = 210;
constexpr Number kCaseColumnMargin = 60;
constexpr Number kCaseLineHeight = 18;
constexpr Number kMinCaseHeight = 56;

// Limits in characters for texts that sit on one line in a shape of fixed width. Nothing here
// wraps or measures text, so a higher limit needs a wider shape as well.
constexpr std::size_t kStartTitleLimit = 26;
constexpr std::size_t kSectionLimit = 30;
constexpr std::size_t kStepLimit = 32;
constexpr std::size_t kCalloutLimit = 30;
constexpr std::size_t kBranchTitleLimit = 24;
constexpr std::size_t kCaseTextLimit = 20;
constexpr std::size_t kCaseCalloutLimit = 22;

// One case of a branch: its condition as heading and one line per step or callout inside it.
struct CaseEntry {
    std::string condition;
    std::vector<std::string> lines;
};

enum class NodeKind { Start, Section, Step, Callout, Branch, End };

// A node's texts are final except for escaping, which SvgWriter does. Only steps and callouts fill
// `label`, and only branches fill `cases`.
struct Node {
    NodeKind kind;
    std::string label;  // the step's "Step n", the callout's kind
    std::string text;
    std::vector<CaseEntry> cases;
};

// Collects the nodes, numbering steps in the order they are met (case steps when their branch is).
class NodeCollector {
public:
    // Keeps a view of the guide's language, so the guide must outlive the collector.
    explicit NodeCollector(const model::GuideDocument& guide) : language_(guide.source_language) {}

    Node start(const model::GuideDocument& guide) const {
        const auto title = title_in(guide.metadata.title, language_, texts::kFlowchartUntitled);
        return {NodeKind::Start,
                {},
                std::string(texts::kFlowchartStartPrefix) + truncate_label(title, kStartTitleLimit),
                {}};
    }

    // Picks the node_of overload for the item's kind. Items must be passed in document order,
    // because steps and branches advance the shared step counter.
    Node from_item(const model::GuideItem& item) {
        return std::visit([&](const auto& value) { return node_of(value); }, item.value);
    }

private:
    Node node_of(const model::SectionItem& section) const {
        const auto title = find_text(section.title, language_).value_or(texts::kFlowchartSection);
        return {NodeKind::Section, {}, truncate_label(title, kSectionLimit), {}};
    }
    Node node_of(const model::StepItem& step) {
        return {NodeKind::Step,
                std::string(texts::kFlowchartStepLabel) + std::to_string(++step_number_),
                truncate_label(instruction_in(step.text, language_), kStepLimit),
                {}};
    }
    Node node_of(const model::CalloutItem& callout) const {
        return {NodeKind::Callout, callout.kind, truncate_label(text_in(callout.text, language_), kCalloutLimit), {}};
    }
    // Steps inside the cases draw on the same counter as top-level steps. With a step, a branch of
    // two cases holding one step each, and another step, the numbers are 1, then 2 and 3 in the
    // cases, then 4. PageBody in html_page.cpp counts the same way, so the picture and the page
    // agree; change both together.
    Node node_of(const model::BranchItem& branch) {
        Node node{
            NodeKind::Branch,
            {},
            truncate_label(find_text(branch.title, language_).value_or(texts::kFlowchartBranch), kBranchTitleLimit),
            {}};
        for (const auto& branch_case : branch.cases) {
            CaseEntry entry{truncate_label(text_in(branch_case.condition, language_), kCaseTextLimit), {}};
            for (const auto& inner : branch_case.items) {
                // Sections and nested branches inside a case match neither test: they add no line
                // and use up no number.
                if (const auto* step = std::get_if<model::StepItem>(&inner.value)) {
                    entry.lines.push_back(std::to_string(++step_number_) + ". " +
                                          truncate_label(instruction_in(step->text, language_), kCaseTextLimit));
                } else if (const auto* callout = std::get_if<model::CalloutItem>(&inner.value)) {
                    entry.lines.push_back(truncate_label(text_in(callout->text, language_), kCaseCalloutLimit));
                }
            }
            node.cases.push_back(std::move(entry));
        }
        return node;
    }

    std::string_view language_;
    std::size_t step_number_ = 0;
};

// Appends elements with their attributes in the order given.
class SvgWriter {
public:
    // Calls must follow the order open, then attr, then close or text; nothing checks this. close
    // ends an element without content, while text also writes the end tag "</text>" and so fits
    // only an element opened as "text".
    explicit SvgWriter(std::string& out) : out_(out) {}

    SvgWriter& open(std::string_view element) {
        out_.append("<").append(element);
        return *this;
    }
    SvgWriter& attr(std::string_view name, std::string_view value) {
        out_.append(" ").append(name).append("=\"");
        // Values stand between double quotes, so an apostrophe in them needs no escaping.
        append_escaped_xml(out_, value, Apostrophe::Kept);
        out_.append("\"");
        return *this;
    }
    SvgWriter& attr(std::string_view name, Number value) { return attr(name, std::to_string(value)); }
    void close() { out_.append("/>"); }
    void text(std::string_view content) {
        out_.append(">");
        append_escaped_xml(out_, content, Apostrophe::Kept);
        out_.append("</text>");
    }
    // Appends without escaping, for finished markup only.
    void raw(std::string_view markup) { out_.append(markup); }

private:
    std::string& out_;
};

class FlowchartDrawing {
public:
    // Keeps a reference to `out` and a view of `accent`; both must outlive the drawing. `cx` is
    // the x of the centre line that the nodes and arrows share.
    FlowchartDrawing(std::string& out, Number cx, std::string_view accent) : svg_(out), cx_(cx), accent_(accent) {}

    // Draws the node with its top at y and returns its height.
    Number draw(const Node& node, Number y) {
        switch (node.kind) {
            case NodeKind::Start:
            case NodeKind::End: return draw_terminal(node, y);
            case NodeKind::Section: return draw_section(node, y);
            case NodeKind::Step: return draw_step(node, y);
            case NodeKind::Callout: return draw_callout(node, y);
            case NodeKind::Branch: return draw_branch(node, y);
        }
        return 0;
    }

    // The arrow head is the marker with id "arrow", which render_flowchart_svg defines at the
    // start of the picture.
    void arrow(Number from_y) {
        svg_.open("line").attr("x1", cx_).attr("y1", from_y).attr("x2", cx_).attr("y2", from_y + kArrowLength);
        svg_.attr("stroke", "#94a3b8").attr("stroke-width", "2").attr("marker-end", "url(#arrow)").close();
    }

private:
    // Leaves the tag open so that the caller can add a stroke before it calls close. Since x is
    // the left edge, callers pass cx_ minus half the width: cx_ - 130 for a width of 260.
    void rect(Number x, Number y, std::string_view width, std::string_view height, std::string_view rx,
              std::string_view fill) {
        svg_.open("rect").attr("x", x).attr("y", y).attr("width", width).attr("height", height).attr("rx", rx);
        svg_.attr("fill", fill);
    }
    // Also leaves the tag open: the caller may add attributes and must finish with text. y is the
    // baseline of the letters, not their top.
    void centred_text(Number y, std::string_view fill, std::string_view size) {
        svg_.open("text").attr("x", cx_).attr("y", y).attr("text-anchor", "middle").attr("fill", fill);
        svg_.attr("font-size", size);
    }

    Number draw_terminal(const Node& node, Number y) {
        // The returned height must equal the height given to rect as text, or the next arrow
        // starts inside the shape or away from it. The same holds for the section, step and
        // callout below.
        constexpr Number kHeight = 40;
        rect(cx_ - 130, y, "260", "40", "20", node.kind == NodeKind::Start ? accent_ : "#0f766e");
        svg_.close();
        centred_text(y + 25, "#ffffff", "13");
        svg_.attr("font-weight", "bold").text(node.text);
        return kHeight;
    }
    Number draw_section(const Node& node, Number y) {
        constexpr Number kHeight = 38;
        rect(cx_ - 150, y, "300", "38", "6", "#e2e8f0");
        svg_.attr("stroke", "#64748b").attr("stroke-width", "1.5").close();
        centred_text(y + 24, "#0f172a", "13");
        svg_.attr("font-weight", "bold").text(std::string(texts::kFlowchartSectionMarker) + node.text);
        return kHeight;
    }
    Number draw_step(const Node& node, Number y) {
        constexpr Number kHeight = 52;
        rect(cx_ - 180, y, "360", "52", "10", "#ffffff");
        svg_.attr("stroke", accent_).attr("stroke-width", "2").close();
        // Both lines of a step start 14 to the right of its left edge: the label at y + 18, the
        // instruction below it at y + 38.
        svg_.open("text").attr("x", cx_ - 166).attr("y", y + 18).attr("fill", accent_).attr("font-size", "11");
        svg_.attr("font-weight", "bold").text(node.label);
        svg_.open("text").attr("x", cx_ - 166).attr("y", y + 38).attr("fill", "#1e293b").attr("font-size", "12");
        svg_.text(node.text);
        return kHeight;
    }
    Number draw_callout(const Node& node, Number y) {
        constexpr Number kHeight = 44;
        rect(cx_ - 170, y, "340", "44", "8", "#fffbeb");
        svg_.attr("stroke", "#f59e0b").attr("stroke-width", "1.5").attr("stroke-dasharray", "4 3").close();
        centred_text(y + 26, "#92400e", "12");
        svg_.text("[" + node.label + "] " + node.text);
        return kHeight;
    }
    // Draws the diamond, then the cases side by side below it, and finally lines from the cases
    // back to one point on the centre line, where the arrow to the next node begins.
    Number draw_branch(const Node& node, Number y) {
        constexpr Number kDiamondHeight = 64;
        const auto point = [](Number x, Number py) { return std::to_string(x) + "," + std::to_string(py); };
        // The corners are top, right, bottom and left; 32 and 64 are half and full kDiamondHeight
        // and must change with it.
        svg_.open("polygon")
            .attr("points", point(cx_, y) + " " + point(cx_ + 150, y + 32) + " " + point(cx_, y + 64) + " " +
                                point(cx_ - 150, y + 32))
            .attr("fill", "#eef2ff")
            .attr("stroke", "#4f46e5")
            .attr("stroke-width", "2")
            .close();
        centred_text(y + 36, "#312e81", "12");
        svg_.attr("font-weight", "bold").text(node.text);
        // Without cases the arrow starts at the lower tip of the diamond.
        if (node.cases.empty()) return kDiamondHeight;

        const auto count = static_cast<Number>(node.cases.size());
        // Leaves 22 below the diamond for the lines that fan out to the cases.
        const Number top = y + 86;
        // 18 per line plus 40 for the condition and the padding: three lines give 94, and a case
        // without lines gives 40.
        const auto case_height = [](const CaseEntry& c) {
            return kCaseLineHeight * static_cast<Number>(c.lines.size()) + 40;
        };
        // Boxes keep their own heights, but the lines meet below the tallest one. The floor of 56
        // takes effect when no case has a line.
        Number tallest = kMinCaseHeight;
        for (const auto& c : node.cases) tallest = std::max(tallest, case_height(c));
        for (Number i = 0; i < count; ++i) {
            const auto& c = node.cases[static_cast<std::size_t>(i)];
            // Spreads the box centres evenly around cx_. With three cases and cx_ = 345 they are
            // 155, 345 and 535; the boxes are 176 wide, which leaves gaps of 14.
            const Number x = cx_ - (kCaseSpacing * (count - 1)) / 2 + kCaseSpacing * i;
            const Number height = case_height(c);
            svg_.open("line").attr("x1", cx_).attr("y1", y + kDiamondHeight).attr("x2", x).attr("y2", top);
            svg_.attr("stroke", "#6366f1").attr("stroke-width", "1.5").close();
            svg_.open("rect").attr("x", x - 88).attr("y", top).attr("width", "176").attr("height", height);
            svg_.attr("rx", "8").attr("fill", "#f8fafc").attr("stroke", "#6366f1").attr("stroke-width", "1.5").close();
            svg_.open("text").attr("x", x).attr("y", top + 18).attr("text-anchor", "middle").attr("fill", "#4338ca");
            svg_.attr("font-size", "11").attr("font-weight", "bold").text(c.condition);
            for (std::size_t j = 0; j < c.lines.size(); ++j) {
                svg_.open("text").attr("x", x - 78).attr("y", top + 36 + kCaseLineHeight * static_cast<Number>(j));
                svg_.attr("fill", "#334155").attr("font-size", "10.5");
                svg_.text(std::string(texts::kFlowchartCaseLineMarker) + c.lines[j]);
            }
            // Runs from the box's lower edge to the common meeting point, so it is longer under a
            // shorter box.
            svg_.open("line").attr("x1", x).attr("y1", top + height).attr("x2", cx_).attr("y2", top + tallest + 18);
            svg_.attr("stroke", "#94a3b8").attr("stroke-width", "1.2").attr("stroke-dasharray", "3 3").close();
        }
        // The height from y to the meeting point, which is 104 plus the tallest box: 198 when that
        // box has three lines.
        return top + tallest + 18 - y;
    }

    SvgWriter svg_;
    Number cx_;
    std::string_view accent_;
};

// The widest branch decides the width: two cases need 480 and stay at the minimum of 620, three
// need 690.
Number picture_width(const std::vector<Node>& nodes) {
    Number width = kMinWidth;
    for (const auto& node : nodes) {
        if (node.kind != NodeKind::Branch) continue;
        const auto columns = std::max<Number>(1, static_cast<Number>(node.cases.size()));
        width = std::max(width, kCaseColumnWidth * columns + kCaseColumnMargin);
    }
    return width;
}

}  // namespace

std::string truncate_label(std::string_view text, std::size_t limit) {
    // Counts and cuts whole characters rather than bytes, so a multi-byte character is not split.
    // With a limit of 5, "abcde" stays as it is and "abcdef" becomes "abcd…".
    const auto characters = util::utf8_to_utf32(text);
    if (characters.size() <= limit) return std::string(text);
    // The test for 0 stops the unsigned limit - 1 from wrapping to a huge number, which would keep
    // the whole text.
    auto kept = characters.substr(0, limit == 0 ? 0 : limit - 1);
    kept += U'…';
    return util::utf32_to_utf8(kept);
}

Flowchart render_flowchart_svg(const model::GuideDocument& guide) {
    NodeCollector collector(guide);
    std::vector<Node> nodes;
    nodes.reserve(guide.items.size() + 2);
    nodes.push_back(collector.start(guide));
    for (const auto& item : guide.items) nodes.push_back(collector.from_item(item));
    nodes.push_back({NodeKind::End, {}, std::string(texts::kFlowchartEnd), {}});

    const Number width = picture_width(nodes);
    const auto accent = css_color_or(guide.metadata.brand_color, kDefaultAccent);
    std::string body;
    FlowchartDrawing drawing(body, width / 2, accent);
    Number y = kTop;
    // For a guide with a single step, start covers 24 to 64, the step 90 to 142 and the end 168 to
    // 208, with arrows of 26 between them; the bottom margin makes the height 236.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Number bottom = y + drawing.draw(nodes[i], y);
        // The last node gets no arrow, and y stops at its lower edge.
        if (i + 1 == nodes.size()) {
            y = bottom;
            break;
        }
        drawing.arrow(bottom);
        y = bottom + kArrowLength;
    }
    const Number height = y + kBottomMargin;

    std::string svg;
    svg.reserve(body.size() + 512);
    SvgWriter root(svg);
    root.open("svg").attr("xmlns", "http://www.w3.org/2000/svg");
    root.attr("viewBox", "0 0 " + std::to_string(width) + " " + std::to_string(height)).attr("width", width);
    root.attr("height", height).attr("style", "max-width:100%;height:auto;font-family:sans-serif");
    // Ends the start tag by hand, since close would write "/>" and leave the element without room
    // for children.
    root.raw(">");
    root.raw(
        "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"8\" refY=\"5\" markerWidth=\"6\" markerHeight=\"6\" "
        "orient=\"auto-start-reverse\"><path d=\"M 0 1 L 10 5 L 0 9 z\" fill=\"#94a3b8\"/></marker></defs>");
    // The background must come before the body, because later SVG elements are painted over
    // earlier ones.
    root.open("rect").attr("width", width).attr("height", height).attr("fill", "#f8fafc").attr("rx", "12").close();
    // The body was escaped when it was drawn; sending it through attr or text would escape its
    // tags.
    svg += body;
    svg += "</svg>";
    return {std::move(svg), nodes.size()};
}

}  // namespace zv::exporter
