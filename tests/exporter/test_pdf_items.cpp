/*
 * Exports guides to PDF through a text drawing that records the texts it is asked to draw, and
 * compares those lists in order instead of reading the PDF. The fixture's render context points at
 * the recorder, and its guide starts as the mixed guide, which a test changes before exporting.
 * The recorder keeps appending, so a test that exports repeatedly has to clear it in between. Page
 * breaks and picture sizes are checked on the layout directly, with a chosen cursor or chosen
 * pictures.
 */
#include <gtest/gtest.h>

#include "exporter/handbook.hpp"
#include "exporter/pdf/pdf.hpp"
#include "exporter/pdf/pdf_file.hpp"
#include "image/captured_image.hpp"
#include "support/fake_text_drawing.hpp"
#include "support/mixed_guide.hpp"
#include "support/temp_folder.hpp"

namespace zv::exporter {
namespace {

using Texts = std::vector<std::string>;

// The fake drawing, noting every text block and every badge label it is asked to draw.
class RecordingDrawing final : public platform::TextDrawing {
public:
    std::optional<platform::TextMask> draw_line(std::string_view text, const platform::TextFont& font) const override {
        badges.emplace_back(text);
        return fake_.draw_line(text, font);
    }
    // Measuring is passed on without a note, so a label that is measured and then drawn appears
    // once in badges.
    std::optional<platform::TextSize> measure_line(std::string_view text,
                                                   const platform::TextFont& font) const override {
        return fake_.measure_line(text, font);
    }
    std::optional<platform::TextMask> draw_block(std::string_view text, const platform::TextFont& font,
                                                 std::int32_t width) const override {
        blocks.emplace_back(text);
        return fake_.draw_block(text, font, width);
    }

    // Mutable because the overridden drawing methods are const. Both lists keep the order of the
    // calls, and the tests rely on that order.
    mutable Texts blocks, badges;

private:
    test::FakeTextDrawing fake_;
};

constexpr const char* kStamp = "2026-03-01T09:18:22.041+00:00";

class PdfItemsTest : public test::TempFolderTest {
protected:
    // A failed ASSERT_TRUE leaves this helper but not the test that called it, which goes on to
    // its own checks.
    void export_guide(bool checkboxes = false, bool timestamps = false) {
        const auto size = export_pdf(guide, {}, dir_ / "guide.pdf", checkboxes, timestamps, render);
        ASSERT_TRUE(size) << message(size.error());
    }
    // The index counts top-level items, not step numbers: a section stands at 0, so step(1) is
    // Step 1 and step(4) is Step 5. std::get throws if the item is of another kind.
    model::StepItem& step(std::size_t index) { return std::get<model::StepItem>(guide.items[index].value); }

    RecordingDrawing drawing;
    RenderContext render{.text_drawing = &drawing};
    model::GuideDocument guide = fixtures::make_mixed_guide();
};

// The blocks of the unchanged mixed guide, in drawing order. Badge labels are missing here because
// they are drawn as lines. Tests below index into this order: 3 is the first step, 4 and 5 are its
// sub-steps.
const Texts kMixedBlocks = {"経費精算の手順",
                            "作成者: 山田 / 更新日: 2026/03/02 00:00",
                            "準備",
                            "設定を開きます",
                            "メニューを選びます",
                            "Pick the entry",
                            "[warning] 保存を忘れずに",
                            "条件分岐: 結果による分岐",
                            "▶ 成功",
                            "完了を確認",
                            "▶ 失敗",
                            "[info] 再試行",
                            "条件分岐: 内側の分岐",
                            "▶ 内側",
                            "内側の手順",
                            "ログを確認",
                            "閉じます"};

TEST_F(PdfItemsTest, StepsAreNumberedThroughBranchCasesAndNestedBranches) {
    export_guide();
    EXPECT_EQ(drawing.blocks, kMixedBlocks);
    // One counter runs through the branches: 完了を確認 in the first case is Step 2, 内側の手順 in the
    // nested branch is Step 3, and 閉じます after the branch is Step 5. Sub-steps extend their
    // parent's number and do not advance the counter.
    EXPECT_EQ(drawing.badges, (Texts{"Step 1", "Step 1.1", "Step 1.2", "Step 2", "Step 3", "Step 4", "Step 5"}));
}

TEST_F(PdfItemsTest, CheckBoxesMarkEveryBadge) {
    export_guide(true);
    EXPECT_EQ(drawing.badges,
              (Texts{"□ Step 1", "□ Step 1.1", "□ Step 1.2", "□ Step 2", "□ Step 3", "□ Step 4", "□ Step 5"}));
}

TEST_F(PdfItemsTest, TimeStampsFollowTheSentenceOrStandAlone) {
    // The second sub-step and the last step lose their sentences, to show what a time stamp looks
    // like without one. The sub-step also needs a stamp set here, while the two steps already
    // carry kStamp.
    step(1).sub_steps[1].text.clear();
    step(1).sub_steps[1].action.timestamp = kStamp;
    step(4).text.clear();
    export_guide(false, true);
    const std::string stamp = std::string("(") + kStamp + ")";
    EXPECT_EQ(drawing.blocks[3], "設定を開きます\n" + stamp);
    EXPECT_EQ(drawing.blocks[4], "メニューを選びます");  // a sub-step without a time stamp
    // An emptied sub-step sentence still leaves a space before the stamp, unlike the last step,
    // whose block is the stamp alone.
    EXPECT_EQ(drawing.blocks[5], " " + stamp);
    EXPECT_EQ(drawing.blocks.back(), stamp);
}

TEST_F(PdfItemsTest, WithTheStandardCaptionOffOnlySubStepsKeepTheirSentences) {
    render.sentences_off = true;
    export_guide();
    Texts expected = kMixedBlocks;
    // Each sentence listed here must occur in kMixedBlocks, because the position found is written
    // through. Replacing instead of erasing keeps the number of blocks: a step without its
    // sentence still draws one block holding a space.
    for (const auto* sentence : {"設定を開きます", "完了を確認", "内側の手順", "ログを確認", "閉じます"}) {
        *std::find(expected.begin(), expected.end(), sentence) = " ";  // the badge's block, without text
    }
    EXPECT_EQ(drawing.blocks, expected);
    EXPECT_EQ(drawing.badges.size(), 7u);
}

TEST_F(PdfItemsTest, CoverBlocks) {
    struct Case {
        const char* what;
        std::function<void(model::GuideDocument&)> change;
        Texts opening;
    };
    const std::string meta = "作成者: 山田 / 更新日: 2026/03/02 00:00";
    // A missing title and a blank one differ: with no title at all the default 操作手順書 is drawn,
    // while a Japanese title of nothing but spaces drops the block. Without a Japanese title the
    // English one steps in. A subtitle that is drawn keeps its outer spaces.
    const std::vector<Case> cases = {
        {"no title", [](auto& g) { g.metadata.title.clear(); }, {"操作手順書", meta}},
        {"blank title",
         [](auto& g) {
             g.metadata.title = {{"ja-JP", " \u3000"}};
         },
         {meta}},
        {"title in another language", [](auto& g) { g.metadata.title.erase("ja-JP"); }, {"Expense claims", meta}},
        {"subtitle",
         [](auto& g) {
             g.metadata.subtitle = model::LocalizedText{{"ja-JP", " 経理部 "}};
         },
         {"経費精算の手順", " 経理部 ", meta}},
        {"blank subtitle",
         [](auto& g) {
             g.metadata.subtitle = model::LocalizedText{{"ja-JP", " "}};
         },
         {"経費精算の手順", meta}},
        {"QA block",
         [](auto& g) {
             g.qa = model::QaSummary{"開く", "閉じる", "高", "Win11"};
         },
         {"経費精算の手順", meta,
          "QA / バグ報告情報 (重要度: 高)\n期待される結果: 開く\n実際の結果: 閉じる\n環境: Win11"}},
    };
    for (const auto& c : cases) {
        guide = fixtures::make_mixed_guide();
        // Without items the cover blocks are the whole recording, so the comparison needs no
        // cut-off.
        guide.items.clear();
        c.change(guide);
        drawing.blocks.clear();
        export_guide();
        EXPECT_EQ(drawing.blocks, c.opening) << c.what;
    }
}

TEST_F(PdfItemsTest, ExpectedResultsAndNotesOfSteps) {
    step(1).expected_result = model::LocalizedText{{"ja-JP", " 画面が開く"}};
    step(1).notes = {{"tip", {{"ja-JP", "Ctrl でも可"}}}, {"info", {}}, {"warning", {{"ja-JP", " "}}}};
    step(4).expected_result = model::LocalizedText{{"ja-JP", "  "}};
    step(1).sub_steps[0].expected_result = model::LocalizedText{{"ja-JP", "書かれない"}};
    export_guide();
    // Blocks 3 to 6 run from the first step's sentence to its first sub-step, with the expected
    // result and the note in between.
    const Texts opening(drawing.blocks.begin() + 3, drawing.blocks.begin() + 7);
    EXPECT_EQ(opening,
              (Texts{"設定を開きます", "期待される結果:  画面が開く", "[tip] Ctrl でも可", "メニューを選びます"}));
    // Two blocks are added: the first step's expected result and its tip. The empty and blank
    // notes, the last step's blank result and the sub-step's result add none.
    EXPECT_EQ(drawing.blocks.size(), kMixedBlocks.size() + 2);
}

TEST_F(PdfItemsTest, StepsAndSectionsKeepRoomBelowThem) {
    auto layout = PdfLayout(OutputSpool::create(dir_).value());
    const PictureMap none;
    auto pictures = pdf_pictures_ahead(none, "", {}, render);
    const PdfGuideContext context{guide, pictures, Rgba{}, render, false, false};
    const std::vector<model::GuideItem> section = {guide.items[0]}, step_only = {model::GuideItem{model::StepItem{}}};
    struct Case {
        const std::vector<model::GuideItem>& items;
        double cursor;
        bool new_page;
    };
    // The cursor grows down the page. A section still fits at 740 and a step at 680; half a point
    // further, either one starts a new page.
    for (const auto& c : std::vector<Case>{
             {section, 740, false}, {section, 740.5, true}, {step_only, 680, false}, {step_only, 680.5, true}}) {
        layout.pages.clear();
        layout.current.assign(1, PdfPlacement{});
        layout.cursor = c.cursor;
        std::uint64_t counter = 0;
        ASSERT_TRUE(add_pdf_step_block(layout, c.items, context, counter));
        // A page moves into pages when the next one is started, so a size of 1 means that the
        // break came.
        EXPECT_EQ(layout.pages.size(), c.new_page ? 1u : 0u) << c.cursor;
    }
}

TEST_F(PdfItemsTest, PicturesFillTheirBox) {
    auto layout = PdfLayout(OutputSpool::create(dir_).value());
    struct Case {
        std::uint32_t width, height;
        const char* draw_width;
        const char* draw_height;
    };
    // Pictures keep their proportions and grow or shrink to the box. 100 by 50 is limited by the
    // width: 515 / 100 = 5.15, and 50 * 5.15 = 257.5. 2000 by 4000 is limited by the height: 460 /
    // 4000 = 0.115, and 2000 * 0.115 = 230.
    for (const auto& c : std::vector<Case>{{100, 50, "515.00", "257.50"}, {2000, 4000, "230.00", "460.00"}}) {
        const zv::image::RgbaImage image{c.width, c.height,
                                         std::vector<std::uint8_t>(std::size_t{c.width} * c.height * 4, 90)};
        const PictureMap pictures = {{"images/a.png", zv::image::encode_rgba_png(image).value()},
                                     {"images/broken.png", {1, 2, 3}}};
        // The missing picture and the undecodable one are skipped without failing the call, which
        // leaves one placement for three captures.
        const std::vector<model::CaptureItem> captures = {
            {.image_file = "images/missing.png"}, {.image_file = "images/broken.png"}, {.image_file = "images/a.png"}};
        layout.current.clear();
        auto rendered = pdf_pictures_ahead(pictures, "#2563EB", {}, render);
        ASSERT_TRUE(add_pdf_step_images(layout, rendered, captures));
        ASSERT_EQ(layout.current.size(), 1u);
        const auto& placed = layout.current[0];
        EXPECT_EQ(pdf_number(placed.draw_width), c.draw_width);
        EXPECT_EQ(pdf_number(placed.draw_height), c.draw_height);
        // Scaling changes the drawn size alone; the placement keeps the source's pixel size.
        EXPECT_EQ(placed.pixel_width, c.width);
        EXPECT_EQ(placed.pixel_height, c.height);
    }
}

TEST_F(PdfItemsTest, HandbookPdfHasChaptersAndNeverCheckBoxes) {
    model::HandbookDocument handbook;
    handbook.handbook_id = "hb-1";
    handbook.title = "社内手順集";
    handbook.description = "総務部";
    const std::vector<model::GuideDocument> guides = {guide};
    const auto output = (dir_ / "hb.pdf").string();
    const auto result = write_pdf_handbook({handbook, guides, {}, output, true, render});
    ASSERT_TRUE(result) << message(result.error());
    EXPECT_EQ(result->file_size_bytes, std::filesystem::file_size(dir_ / "hb.pdf"));
    // The handbook's own cover comes first, its meta line empty because neither author nor date
    // was set above. The guide's title then becomes the chapter heading.
    EXPECT_EQ(Texts(drawing.blocks.begin(), drawing.blocks.begin() + 4),
              (Texts{"社内手順集", "総務部", "作成者:  / 更新日: ", "第1章: 経費精算の手順"}));
    EXPECT_EQ(drawing.badges.front(), "Step 1");
}

}  // namespace
}  // namespace zv::exporter
