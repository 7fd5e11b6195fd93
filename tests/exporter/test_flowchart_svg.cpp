/*
 * Renders guides to a flowchart and compares the SVG text, down to exact coordinates where the
 * layout matters. The chart runs from a start box through the guide's items to an end box, and a
 * branch spreads its cases side by side before they join again. Small guides built here pin down
 * spacing, label cutting and escaping, while the mixed guide shows numbering and what is left out.
 * At the end, outside tools parse and draw a chart as a check on the markup as a whole.
 */
#include <gtest/gtest.h>

#include "exporter/html/flowchart_svg.hpp"
#include "support/external_tool.hpp"
#include "support/mixed_guide.hpp"
#include "support/temp_folder.hpp"

namespace zv::exporter {
namespace {

using model::GuideItem;

std::size_t count_of(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    // Moving on by one character lets overlapping matches count as well.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Each number makes one case with that many empty steps, so {0, 3, 1, 0} is a branch of four
// cases.
GuideItem branch_of(std::vector<std::size_t> case_steps) {
    model::BranchItem branch{.id = "br", .title = {{"ja-JP", "分岐"}}, .cases = {}};
    for (const auto steps : case_steps) {
        model::BranchCase branch_case;
        for (std::size_t i = 0; i < steps; ++i) branch_case.items.push_back({model::StepItem{}});
        branch.cases.push_back(std::move(branch_case));
    }
    return {std::move(branch)};
}

TEST(FlowchartSvg, AGuideWithoutItemsIsStartArrowEnd) {
    model::GuideDocument guide;
    const auto chart = render_flowchart_svg(guide);
    // The start and end boxes count as nodes, so an empty guide has two.
    EXPECT_EQ(chart.node_count, 2u);
    // Down the page, the start box spans 24 to 64, the arrow runs 26 further to 90, the end box
    // reaches 130, and 28 below it give the height of 158.
    EXPECT_EQ(chart.svg,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 620 158\" width=\"620\" height=\"158\" "
              "style=\"max-width:100%;height:auto;font-family:sans-serif\"><defs><marker id=\"arrow\" "
              "viewBox=\"0 0 10 10\" refX=\"8\" refY=\"5\" markerWidth=\"6\" markerHeight=\"6\" "
              "orient=\"auto-start-reverse\"><path d=\"M 0 1 L 10 5 L 0 9 z\" fill=\"#94a3b8\"/></marker></defs>"
              "<rect width=\"620\" height=\"158\" fill=\"#f8fafc\" rx=\"12\"/>"
              "<rect x=\"180\" y=\"24\" width=\"260\" height=\"40\" rx=\"20\" fill=\"#2563EB\"/>"
              "<text x=\"310\" y=\"49\" text-anchor=\"middle\" fill=\"#ffffff\" font-size=\"13\" "
              "font-weight=\"bold\">開始: 手順開始</text>"
              "<line x1=\"310\" y1=\"64\" x2=\"310\" y2=\"90\" stroke=\"#94a3b8\" stroke-width=\"2\" "
              "marker-end=\"url(#arrow)\"/>"
              "<rect x=\"180\" y=\"90\" width=\"260\" height=\"40\" rx=\"20\" fill=\"#0f766e\"/>"
              "<text x=\"310\" y=\"115\" text-anchor=\"middle\" fill=\"#ffffff\" font-size=\"13\" "
              "font-weight=\"bold\">完了</text></svg>");
}

TEST(FlowchartSvg, LabelsAreCutToTheirLimitInCharacters) {
    EXPECT_EQ(truncate_label(std::string(26, 'a'), 26), std::string(26, 'a'));
    // The ellipsis counts towards the limit: 27 letters at a limit of 26 become 25 and the
    // ellipsis. The kana below take three bytes each in UTF-8, so a cut by bytes would fall
    // elsewhere.
    EXPECT_EQ(truncate_label(std::string(27, 'a'), 26), std::string(25, 'a') + "…");
    EXPECT_EQ(truncate_label("あいうえお", 4), "あいう…");
    EXPECT_EQ(truncate_label("", 4), "");
}

TEST(FlowchartSvg, TheMixedGuideNumbersCaseStepsWhereTheirBranchIsMet) {
    const auto chart = render_flowchart_svg(fixtures::make_mixed_guide());
    // Start, five items and end make seven; a branch is one node however many cases it has.
    EXPECT_EQ(chart.node_count, 7u);
    // The angle brackets make each text match a whole label. Numbers run on in reading order: Step
    // 1, then 2 and 3 inside the cases, then Step 4, so the steps of the nested branch use up no
    // number.
    for (const auto* part : {">開始: 経費精算の手順<", ">§ 準備<", ">Step 1<", ">設定を開きます<",
                             ">[warning] 保存を忘れずに<", ">結果による分岐<", ">成功<", ">• 2. 完了を確認<",
                             ">• 再試行<", ">• 3. ログを確認<", ">Step 4<", ">閉じます<", ">完了<"}) {
        EXPECT_EQ(count_of(chart.svg, part), 1u) << part;
    }
    // Sub-steps and everything inside a nested branch stay out.
    EXPECT_EQ(chart.svg.find("メニュー"), std::string::npos);
    EXPECT_EQ(chart.svg.find("内側"), std::string::npos);
}

TEST(FlowchartSvg, BranchCasesSitSideBySideAndJoinBelowTheTallest) {
    model::GuideDocument guide;
    // A case box is 40 high plus 18 for each step, which gives 40, 94, 58 and 40 here.
    guide.items = {branch_of({0, 3, 1, 0})};
    const auto svg = render_flowchart_svg(guide).svg;
    // Four cases widen the chart from 620 to 900, which moves its centre from 310 to 450.
    EXPECT_NE(svg.find("viewBox=\"0 0 900 "), std::string::npos);
    // Boxes 190 apart around cx = 450, each as tall as its own lines; joins meet at one point.
    for (const auto* box : {"<rect x=\"77\" y=\"176\" width=\"176\" height=\"40\"",
                            "<rect x=\"267\" y=\"176\" width=\"176\" height=\"94\"",
                            "<rect x=\"457\" y=\"176\" width=\"176\" height=\"58\"",
                            "<rect x=\"647\" y=\"176\" width=\"176\" height=\"40\""}) {
        EXPECT_NE(svg.find(box), std::string::npos) << box;
    }
    // There is one join for each case. The tallest box ends at 176 + 94 = 270, and the joins meet
    // 18 below it at 288.
    EXPECT_EQ(count_of(svg, "x2=\"450\" y2=\"288\" stroke=\"#94a3b8\" stroke-width=\"1.2\""), 4u);
    EXPECT_NE(svg.find("<line x1=\"450\" y1=\"288\" x2=\"450\" y2=\"314\""), std::string::npos);

    guide.items = {branch_of({})};
    const auto bare = render_flowchart_svg(guide).svg;
    EXPECT_NE(bare.find("viewBox=\"0 0 620 "), std::string::npos);
    // With no cases there is nothing to join, so the arrow leaves the branch box itself at 154 and
    // has the usual length of 26.
    EXPECT_NE(bare.find("<line x1=\"310\" y1=\"154\" x2=\"310\" y2=\"180\""), std::string::npos);
}

TEST(FlowchartSvg, GuideTextsAndColoursCannotAddMarkup) {
    model::GuideDocument guide;
    guide.metadata.title = {{"ja-JP", "A & B <\"x\"> it's"}};
    // The quote after #fff would end the fill attribute and let the rest through as an attribute
    // of its own.
    guide.metadata.brand_color = "#fff\" onload=\"alert(1)";
    guide.items = {GuideItem{model::CalloutItem{.id = "c", .kind = "<script>", .text = {{"ja-JP", "t"}}}}};
    const auto svg = render_flowchart_svg(guide).svg;
    // The apostrophe stays as it is, while the ampersand, angle brackets and double quotes become
    // entities.
    EXPECT_NE(svg.find(">開始: A &amp; B &lt;&quot;x&quot;&gt; it's<"), std::string::npos);
    EXPECT_NE(svg.find(">[&lt;script&gt;] t<"), std::string::npos);
    EXPECT_EQ(svg.find("onload"), std::string::npos);
    // A brand colour that does not fit is replaced as a whole by the default, not escaped.
    EXPECT_NE(svg.find("fill=\"#2563EB\""), std::string::npos);

    guide.metadata.brand_color = "#0f766e";
    EXPECT_NE(render_flowchart_svg(guide).svg.find("fill=\"#0f766e\"/><text"), std::string::npos);
}

class FlowchartFile : public test::TempFolderTest {};

TEST_F(FlowchartFile, IsWellFormedXmlAndRenders) {
    const auto path = dir_ / "chart.svg";
    test::write_text_file(path, render_flowchart_svg(fixtures::make_mixed_guide()).svg);
    // With --noout xmllint prints no document, so the output shown on a failure is its error
    // report.
    const auto [lint_status, lint_output] = test::run_tool("xmllint --noout '" + path.string() + "'");
    EXPECT_EQ(lint_status, 0) << lint_output;
    const auto png = dir_ / "chart.png";
    const auto [render_status, render_output] =
        test::run_tool("rsvg-convert -o '" + png.string() + "' '" + path.string() + "'");
    EXPECT_EQ(render_status, 0) << render_output;
    // The size is checked too, because an exit status alone does not show that a picture was
    // written.
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}

}  // namespace
}  // namespace zv::exporter
