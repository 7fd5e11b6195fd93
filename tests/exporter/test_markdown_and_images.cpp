#include <gtest/gtest.h>

#include "exporter/export_runner.hpp"
#include "exporter/html/markdown.hpp"
#include "picture_fixture.hpp"
#include "support/external_tool.hpp"
#include "support/mixed_guide.hpp"
#include "support/temp_folder.hpp"
#include "support/test_pictures.hpp"

namespace zv::exporter {
namespace {

using test::names_in;

class WriterFiles : public test::TempFolderTest {
protected:
    Result<model::ExportResult, ExportError> run(std::string_view format, const std::filesystem::path& output,
                                                 const model::ExportOptions& options = {}) {
        return run_export(guide, pictures, format, output.string(), options, "t",
                          PrivacyTokenEntry{"t", guide.guide_id, 0}, 0);
    }

    model::GuideDocument guide = fixtures::make_mixed_guide();
    PictureMap pictures = pictures_for(fixtures::mixed_guide_image_files());
};

TEST_F(WriterFiles, ImageSetsNumberTopLevelStepsAndKeepCapturePositions) {
    pictures.erase("images/cap-1a.png");  // the first step's first capture has no stored picture
    const auto png = run("png", dir_ / "png");
    ASSERT_TRUE(png) << message(png.error());
    EXPECT_EQ(names_in(dir_ / "png"), (std::vector<std::string>{"step_001_2.png", "step_002_1.png"}));
    EXPECT_EQ(png->output_path, (dir_ / "png").string());
    EXPECT_EQ(png->file_size_bytes, std::filesystem::file_size(dir_ / "png" / "step_001_2.png") +
                                        std::filesystem::file_size(dir_ / "png" / "step_002_1.png"));
    ASSERT_TRUE(run("jpeg", dir_ / "jpeg"));
    EXPECT_EQ(names_in(dir_ / "jpeg"), (std::vector<std::string>{"step_001_2.jpg", "step_002_1.jpg"}));
    const auto [status, kind] = test::run_tool("file -b '" + (dir_ / "jpeg" / "step_002_1.jpg").string() + "'");
    EXPECT_NE(kind.find("JPEG"), std::string::npos) << kind;

    guide.items.clear();
    const auto empty = run("png", dir_ / "empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->file_size_bytes, 0u);
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "empty"));
}

TEST_F(WriterFiles, ABrokenStoredPictureFailsTheImageSetAndLeavesTheEarlierSetAsItWas) {
    ASSERT_TRUE(run("png", dir_ / "png"));
    const auto earlier = test::contents_in(dir_ / "png");
    pictures["images/cap-1a.png"] = test::png_picture(30, 20);  // the first file would change
    pictures["images/cap-last.png"] = {1, 2, 3};
    const auto failed = run("png", dir_ / "png");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, ExportErrorKind::OutputFailed);
    EXPECT_TRUE(failed.error().detail.starts_with("画像読み込み失敗: ")) << failed.error().detail;
    EXPECT_EQ(test::contents_in(dir_ / "png"), earlier);
}

TEST_F(WriterFiles, MarkdownWritesTopLevelItemsAndPictureFiles) {
    model::ExportOptions options;
    options.include_checkboxes = true;
    const auto result = run("markdown", dir_ / "out" / "guide.md", options);
    ASSERT_TRUE(result) << message(result.error());
    const auto text = test::read_text_file(dir_ / "out" / "guide.md");
    EXPECT_EQ(text,
              "# 経費精算の手順\n\n## 準備\n\n- [ ] **ステップ 1**: 設定を開きます\n\n"
              "![ステップ 1](./images/guide_step_001_1.png)\n\n![ステップ 1](./images/guide_step_001_2.png)\n\n"
              "> [warning] 保存を忘れずに\n\n### 分岐: 結果による分岐\n\n- [ ] **ステップ 2**: 閉じます\n\n"
              "![ステップ 2](./images/guide_step_002_1.png)\n\n");
    EXPECT_EQ(result->file_size_bytes, text.size());
    EXPECT_EQ(names_in(dir_ / "out" / "images"),
              (std::vector<std::string>{"guide_step_001_1.png", "guide_step_001_2.png", "guide_step_002_1.png"}));
}

// Each document's pictures are named after its own file, the name sanitised as the vault's files
// are, so that documents of other guides in the same folder keep theirs.
TEST_F(WriterFiles, MarkdownDocumentsInOneFolderKeepTheirOwnPictures) {
    ASSERT_TRUE(run("markdown", dir_ / "a.md"));
    const auto first = test::contents_in(dir_);
    guide.items.resize(2);  // another guide: a section and one step with two pictures
    pictures["images/cap-1a.png"] = test::png_picture(30, 20);
    ASSERT_TRUE(run("markdown", dir_ / "手順 1.v2.md"));

    auto now = test::contents_in(dir_);
    EXPECT_NE(now.at("手順 1.v2.md").find("](./images/___1.v2_step_001_1.png)"), std::string::npos);
    EXPECT_NE(now.at("images/___1.v2_step_001_1.png"), first.at("images/a_step_001_1.png"));
    EXPECT_TRUE(now.contains("images/___1.v2_step_001_2.png"));
    std::erase_if(
        now, [](const auto& file) { return !file.first.starts_with("a") && !file.first.starts_with("images/a_"); });
    EXPECT_EQ(now, first);
}

TEST_F(WriterFiles, MarkdownEmbeddedPicturesWriteNoFolder) {
    model::ExportOptions options;
    options.markdown_embed_base64 = true;
    ASSERT_TRUE(run("markdown", dir_ / "guide.md", options));
    const auto text = test::read_text_file(dir_ / "guide.md");
    EXPECT_NE(text.find("![ステップ 2](data:image/png;base64,iVBORw0KGgo"), std::string::npos);
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"guide.md"});
}

TEST(Markdown, MissingTextsLeaveNoLinesAndTheTitleFallsBack) {
    model::GuideDocument guide;
    guide.items = {model::GuideItem{model::SectionItem{"s", {{"en-US", "Prep"}}}},
                   model::GuideItem{model::CalloutItem{"c", "tip", {{"en-US", "Hint"}}}},
                   model::GuideItem{model::StepItem{}}};
    const auto text = render_markdown(guide, {}, std::nullopt, false, false, {});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "# 無題の手順書\n\n**ステップ 1**: \n\n");
}

}  // namespace
}  // namespace zv::exporter
