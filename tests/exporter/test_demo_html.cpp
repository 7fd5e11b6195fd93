/*
 * Checks the click-through demo from the hotspot of a single step up to the file on disk. A guide
 * and its stored pictures become steps, the steps become a list written into the page's script,
 * and the page goes to a writer piece by piece. The later tests compare the page with what the
 * earlier functions return for the same input, so the two ways of producing the steps have to
 * agree exactly. The export tests then compare the file with the page rendered in memory.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "demo_fixture.hpp"
#include "exporter/format_dispatch.hpp"
#include "exporter/html/demo_html.hpp"
#include "support/external_tool.hpp"
#include "support/fake_text_drawing.hpp"
#include "support/temp_folder.hpp"

namespace zv::exporter {
namespace {

using model::AnnotationItem;
using model::CaptureItem;
using namespace demo_fixture;

// Kind and geometry are chosen independently, so a test can pair a kind with a shape that does not
// suit it, such as a box that holds a line.
AnnotationItem annotation(std::string kind, model::AnnotationGeometry geometry) {
    return AnnotationItem{.id = "ann", .kind = std::move(kind), .source = "manual", .geometry = geometry};
}

// One capture with an optional click point, and the hotspot expected for it. x, y, w and h are in
// pixels of the rendered picture, whose size is width × height, so they include any shift from
// crop and frame. With stored false the picture is missing from the map.
struct HotspotCase {
    std::string name;
    CaptureItem capture;
    std::optional<model::Point> click;
    bool stored = true;
    double x, y, w, h;
    std::uint32_t width, height;
};

TEST(DemoHotspot, FirstMatchingRuleShiftedAndFittedIntoTheRenderedPicture) {
    const test::FakeTextDrawing drawing;
    const RenderContext render{.text_drawing = &drawing};
    const model::AnnotationGeometry line{model::LineShape{{0, 0, 50, 50}}};
    const model::AnnotationGeometry box{model::RectShape{200, 300, 100, 40}};

    // Only the third annotation counts: the first has the right kind but a line as its shape, the
    // second has a rectangle but is an arrow.
    auto line_then_box = capture_of("a", 800, 600);
    line_then_box.annotations = {annotation("box", line), annotation("arrow", box), annotation("box", box)};
    auto thin_box = capture_of("b", 800, 600);
    thin_box.annotations = {annotation("box", {model::RectShape{10, 10, 4, 100}})};
    // The case for this capture also has a click point at 700, 500, so it shows that an annotation
    // wins over the click. A square of 48 around 10, 10 would start at −14 and is moved to 0.
    auto badge = capture_of("c", 800, 600);
    badge.annotations = {annotation("badge", {model::PointShape{10, 10}})};
    // The crop origin is subtracted and the card's margin of 24 added: 300 − 100 + 24 = 224 and
    // 200 − 50 + 24 = 174. The margin lies on both sides, so the width is 500 + 48.
    auto cropped = capture_of("d", 800, 600);
    cropped.crop = model::Rect{100, 50, 500, 400};
    cropped.frame_style = model::FrameStyle{"brand_card"};
    cropped.annotations = {annotation("ellipse", {model::RectShape{300, 200, 60, 30}})};
    // The shadow's margin is 14 on each side. A click area is 90 × 50 around its point, so a click
    // at 100 gives 100 − 45 + 14 = 69 across and 100 − 25 + 14 = 89 down.
    auto shadowed = capture_of("e", 800, 600);
    shadowed.frame_style = model::FrameStyle{"clean_shadow"};
    auto oversize = capture_of("f", 800, 600);
    oversize.annotations = {annotation("spotlight", {model::RectShape{50, 50, 2000, 2000}})};

    // The default area of an 800 × 600 picture starts at 40 % of each side, at 320, 240. An area
    // that sticks out is moved back before it is cut: a click at 800, 600 keeps its 90 × 50 and
    // starts at 710, 550. A click one pixel further, at 801, is outside and is ignored.
    const std::vector<HotspotCase> cases = {
        {"line passed over, then a box", line_then_box, std::nullopt, true, 200, 300, 100, 40, 800, 600},
        {"4 wide box passed over: default area", thin_box, std::nullopt, true, 320, 240, 120, 60, 800, 600},
        {"badge point", badge, model::Point{700, 500}, true, 0, 0, 48, 48, 800, 600},
        {"click point", capture_of("g", 800, 600), model::Point{500, 10}, true, 455, 0, 90, 50, 800, 600},
        {"click point on the right edge", capture_of("h", 800, 600), model::Point{800, 600}, true, 710, 550, 90, 50,
         800, 600},
        {"click point outside: default", capture_of("i", 800, 600), model::Point{801, 10}, true, 320, 240, 120, 60, 800,
         600},
        {"crop and brand card", cropped, std::nullopt, true, 224, 174, 60, 30, 548, 448},
        {"clean shadow shifts the click", shadowed, model::Point{100, 100}, true, 69, 89, 90, 50, 828, 628},
        {"oversize hotspot", oversize, std::nullopt, true, 0, 0, 800, 600, 800, 600},
        {"picture narrower than 28", capture_of("j", 20, 300), std::nullopt, true, 0, 120, 20, 48, 20, 300},
        {"missing picture: the recorded size", capture_of("k", 300, 200), model::Point{10, 10}, false, 0, 0, 90, 50,
         300, 200},
        {"missing picture of no size", capture_of("l", 0, 0), std::nullopt, false, 0, 0, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        PictureMap pictures;
        // The stored picture has the recorded size, so no scaling enters the expected numbers.
        if (c.stored) pictures.emplace(c.capture.image_file, png_of_size(c.capture.width, c.capture.height));
        const auto steps = build_demo_steps(guide_of({step_item("押す", {c.capture}, c.click)}), pictures, render);
        ASSERT_EQ(steps.size(), 1u) << c.name;
        const auto& s = steps[0];
        EXPECT_EQ((std::vector<double>{s.target_x, s.target_y, s.target_w, s.target_h}),
                  (std::vector<double>{c.x, c.y, c.w, c.h}))
            << c.name;
        EXPECT_EQ(s.width, c.width) << c.name;
        EXPECT_EQ(s.height, c.height) << c.name;
        EXPECT_EQ(s.image_data_url.starts_with("data:image/png;base64,iVBOR"), c.stored) << c.name;
        // A missing picture does not remove the step; it keeps its size and hotspot, with an empty
        // URL.
        EXPECT_EQ(s.image_data_url.empty(), !c.stored) << c.name;
    }
}

TEST(DemoSteps, OnlyTopLevelStepsWithACaptureNumberedAmongAllTopLevelSteps) {
    // Numbers count top-level steps whether or not they have a capture: the step without one takes
    // number 2 and is left out, so the last is number 3. The section, the step inside the branch
    // and the sub-step added below take no number.
    auto guide = guide_of({
        model::GuideItem{{model::SectionItem{.id = "sec", .title = {{"ja-JP", "準備"}}}}},
        step_item("開く", {capture_of("one", 64, 48), capture_of("two", 64, 48)}),
        step_item("待つ", {}),
        model::GuideItem{{model::BranchItem{
            .id = "br",
            .cases = {model::BranchCase{.id = "c", .items = {step_item("内側", {capture_of("in", 64, 48)})}}}}}},
        step_item("閉じる", {capture_of("three", 64, 48)}),
    });
    std::get<model::StepItem>(guide.items[1].value).sub_steps = {
        model::SubStepItem{.id = "sub", .captures = {capture_of("sub", 64, 48)}}};
    std::get<model::StepItem>(guide.items[4].value).text = {{"en-US", {.instruction = "Close"}}};
    const PictureMap pictures = {{"images/one.png", png_of_size(64, 48)}, {"images/two.png", png_of_size(10, 10)}};

    const auto steps = build_demo_steps(guide, pictures, {});
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].step_num, 1u);
    EXPECT_EQ(steps[0].instruction, "開く");
    EXPECT_EQ(steps[0].width, 64u);  // the first capture's picture, not the second's
    EXPECT_EQ(steps[1].step_num, 3u);
    EXPECT_EQ(steps[1].instruction, "");  // no sentence in the guide's language
}

TEST(DemoSteps, ScriptTextKeepsGuideTextInsideTheScript) {
    EXPECT_EQ(demo_steps_script_text({}), "[]");
    // After a comment opener a "<script" would keep the page's own end tag from closing the script.
    const model::DemoStep step{.step_num = 2,
                               .instruction = "</script><b>\"x\"</b><!--<script>",
                               .image_data_url = "",
                               .width = 64,
                               .height = 48,
                               .target_x = 3,
                               .target_y = 4.5,
                               .target_w = 28,
                               .target_h = 28};
    EXPECT_EQ(
        demo_steps_script_text({step}),
        "[{\"stepNum\":2,\"instruction\":\"<\\/script><b>\\\"x\\\"<\\/b>\\u003C!--<script>\",\"imageDataUrl\":\"\","
        "\"width\":64,\"height\":48,\"targetX\":3.0,\"targetY\":4.5,\"targetW\":28.0,\"targetH\":28.0}]");
    // A number that cannot be written in JSON empties the whole list, including the intact step
    // beside it.
    auto broken = step;
    broken.target_x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(demo_steps_script_text({step, broken}), "[]");
}

std::size_t count_of(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    // Resumes one character after each hit, so overlapping occurrences count too.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(DemoPage, TitleAndStepsGoIntoTheTemplateOnce) {
    auto guide = guide_of({step_item("</script><script>alert(1)</script>", {capture_of("one", 64, 48)})});
    // The title exists only in a language other than the guide's and is still used, unlike an
    // instruction, which is left empty in that case.
    guide.metadata.title = {{"en-US", "A & <B> \"C\""}};
    const auto page = render_demo_html(guide, {}, {});
    EXPECT_TRUE(
        page.starts_with("<!doctype html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"UTF-8\">\n"
                         "<title>A &amp; &lt;B&gt; &quot;C&quot; - 体験デモ</title>"));
    EXPECT_NE(page.find("<div><strong>A &amp; &lt;B&gt; &quot;C&quot;</strong><div id=\"stepLabel\""),
              std::string::npos);
    EXPECT_NE(page.find("const STEPS = [{\"stepNum\":1,\"instruction\":\"<\\/script><script>alert(1)<\\/script>\""),
              std::string::npos);
    // The instruction holds two end tags of its own; one left unescaped would raise this count and
    // end the script early.
    EXPECT_EQ(count_of(page, "</script>"), 1u);
    EXPECT_EQ(count_of(page, "</body>"), 1u);
    EXPECT_TRUE(page.ends_with("render();\n</script>\n</body>\n</html>\n"));

    // A guide without title and steps still gives a complete page, with a stock title and an empty
    // list.
    const auto empty = render_demo_html(model::GuideDocument{}, {}, {});
    EXPECT_NE(empty.find("<title>クリック進行デモ - 体験デモ</title>"), std::string::npos);
    EXPECT_NE(empty.find("const STEPS = [];\n"), std::string::npos);
}

// The page is written before the pictures are rendered, so whether the steps can be written as
// numbers is decided from the recorded geometry: it must agree with the rendered steps.
TEST(DemoPage, StepsWithoutNumbersLeaveTheListEmptyAsTheRenderedStepsWould) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    auto crop_off_right = capture_of("one", 300, 200);
    crop_off_right.crop = model::Rect{inf, 0, 100, 100};
    // Point and crop origin are both infinite, and infinity minus infinity is NaN, which clamping
    // cannot turn back into a number. The crop alone, in the case before, is clamped to the
    // picture and stays finite.
    auto point_and_crop = capture_of("one", 300, 200);
    point_and_crop.annotations = {annotation("badge", {model::PointShape{inf, 10}})};
    point_and_crop.crop = model::Rect{inf, 0, 100, 100};
    const struct {
        std::string name;
        model::CaptureItem capture;
        std::optional<model::Point> click;
        bool listed;
    } cases[] = {
        {"click at NaN", capture_of("one", 300, 200), model::Point{nan, 5}, false},
        {"infinite crop clamped", crop_off_right, std::nullopt, true},
        {"infinity less infinity", point_and_crop, std::nullopt, false},
        {"plain", capture_of("one", 300, 200), model::Point{5, 5}, true},
    };
    // Stored smaller than recorded, so that the rendered size differs from the recorded one.
    const PictureMap pictures = {{"images/one.png", png_of_size(64, 48)}};
    for (const auto& c : cases) {
        // The first step is always sound, so an empty list can only come from the second.
        const auto guide =
            guide_of({step_item("押す", {capture_of("one", 300, 200)}), step_item("次", {c.capture}, c.click)});
        const auto steps = demo_steps_script_text(build_demo_steps(guide, pictures, {}));
        EXPECT_EQ(steps != "[]", c.listed) << c.name;
        // The exact text of the rendered steps is searched for, so a difference in a single digit
        // fails as well.
        EXPECT_NE(render_demo_html(guide, pictures, {}).find("const STEPS = " + steps + ";\n"), std::string::npos)
            << c.name;
    }
}

TEST(DemoPage, ComesAStepAtATimeAndStopsWhenTheWriterFails) {
    const auto guide =
        guide_of({step_item("一", {capture_of("one", 64, 48)}), step_item("二", {capture_of("one", 64, 48)}),
                  step_item("三", {capture_of("one", 64, 48)})});
    const PictureMap pictures = {{"images/one.png", png_of_size(64, 48)}};
    std::vector<std::string> pieces;
    write_demo_html(
        [&](std::string_view piece) {
            // Copied, because the view is only lent for the duration of the call.
            pieces.emplace_back(piece);
            return true;
        },
        guide, pictures, {}, "<script>x</script>\n");
    ASSERT_EQ(pieces.size(), 4u);  // the head with the first step, the next two, the end
    // One picture per piece, so the page never has to exist as a whole in memory.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(count_of(pieces[i], "data:image/png;base64,"), 1u) << i;
    // The extra text passed as the last argument goes behind the page's own script and before the
    // end of the body.
    EXPECT_TRUE(pieces[3].ends_with("</script>\n<script>x</script>\n</body>\n</html>\n"));

    std::size_t calls = 0;
    // Returning false means the output is broken; no further piece may follow, not even the
    // closing tags.
    write_demo_html(
        [&](std::string_view) {
            ++calls;
            return false;
        },
        guide, pictures, {});
    EXPECT_EQ(calls, 1u);
}

class DemoExport : public test::TempFolderTest {};

TEST_F(DemoExport, WritesThePageAndReportsItsLength) {
    const auto guide = guide_of({step_item("開く", {capture_of("one", 64, 48)})});
    const PictureMap pictures = {{"images/one.png", png_of_size(64, 48)}};
    const std::string output = (dir_ / "demo.html").string();
    const model::ExportOptions options;
    const auto written = dispatch_export({"html_demo", guide, pictures, output, options, false, "", {}});
    ASSERT_TRUE(written);
    const auto page = test::read_text_file(output);
    EXPECT_EQ(page, render_demo_html(guide, pictures, {}));
    // The reported size is in bytes, as is the length of a std::string.
    EXPECT_EQ(written->file_size_bytes, page.size());
    EXPECT_EQ(written->output_path, output);

    // The parent folder does not exist and is not created for the export, so the file cannot be
    // opened.
    const std::string unwritable = (dir_ / "missing" / "demo.html").string();
    const auto refused = dispatch_export({"html_demo", guide, pictures, unwritable, options, false, "", {}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ExportErrorKind::OutputFailed);

    // A write that fails once the page is under way fails the export too.
    const auto full = dispatch_export({"html_demo", guide, pictures, "/dev/full", options, false, "", {}});
    // On Linux /dev/full can be opened, but writes to it fail for lack of space, so this error
    // appears only after a successful open.
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().kind, ExportErrorKind::OutputFailed);
}

}  // namespace
}  // namespace zv::exporter
