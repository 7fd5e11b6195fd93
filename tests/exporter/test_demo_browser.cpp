#include <gtest/gtest.h>

#include "demo_fixture.hpp"
#include "exporter/format_dispatch.hpp"
#include "exporter/html/demo_html.hpp"
#include "support/external_tool.hpp"
#include "support/temp_folder.hpp"
#include "util/zip_reader.hpp"

namespace zv::exporter {
namespace {

using namespace demo_fixture;

// Steps 1 and 3 have a 400 × 300 picture: the first with a box to click, the third with a click
// point; step 2 has none.
model::GuideDocument two_picture_guide() {
    auto first = capture_of("one", 400, 300);
    first.annotations = {model::AnnotationItem{
        .id = "ann", .kind = "box", .source = "manual", .geometry = {model::RectShape{100, 100, 80, 40}}}};
    return guide_of({step_item("開く", {first}), step_item("待つ", {}),
                     step_item("閉じる", {capture_of("three", 400, 300)}, model::Point{200, 150})});
}

class DemoInBrowser : public test::TempFolderTest {
protected:
    // The index.html of a package exported in `format` with the default options.
    std::string packaged_page(std::string_view format, const model::GuideDocument& guide, const PictureMap& pictures) {
        const auto archive = (dir_ / (std::string(format) + ".zip")).string();
        const model::ExportOptions options;
        EXPECT_TRUE(dispatch_export({format, guide, pictures, archive, options, false, "", {}}));
        const auto page = util::ZipReader::open(archive)->read("index.html", nullptr, 1 << 24);
        return page ? std::string(page->begin(), page->end()) : std::string{};
    }
};

TEST_F(DemoInBrowser, LearnerClicksThroughInBothModesAndTheLmsHearsOfIt) {
    const auto guide = two_picture_guide();
    const PictureMap pictures = {{"images/one.png", png_of_size(400, 300)},
                                 {"images/three.png", png_of_size(400, 300)}};
    test::write_text_file(dir_ / "demo.html", render_demo_html(guide, pictures, {}));
    test::write_text_file(dir_ / "empty.html", render_demo_html(guide_of({step_item("待つ", {})}), {}, {}));
    for (const auto* format : {"scorm_1_2", "scorm_2004"}) {
        test::write_text_file(dir_ / (std::string(format) + ".html"), packaged_page(format, guide, pictures));
    }

    // The learner's part runs in Chromium, from the front end's browser checks.
    const auto [status, said] = test::run_tool("cd '" ZV_SOURCE_DIR "/frontend' && ZV_DEMO_PAGES='" + dir_.string() +
                                               "' node_modules/.bin/vitest run --project built "
                                               "tests/built/exportedDemo.test.ts");
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("7 passed"), std::string::npos) << said;
}

}  // namespace
}  // namespace zv::exporter
