/*
 * Runs the clipboard copy, offline QR code and flowchart commands through the shell and compares
 * their answers with exact texts. Each test first starts the shell, with an unlocked vault where
 * guides are stored. A copy also needs a privacy token taken for that guide, and what it placed is
 * then read back from the fake clipboard.
 */
#include "export_fixture.hpp"

namespace zv::commands {
namespace {

class OutputCommands : public ExportCommandTest {
protected:
    // Section, step "one", step "two" without a Japanese sentence, callout, step "three".
    void store_steps() {
        model::GuideDocument guide;
        guide.guide_id = "g";
        const auto step = [](std::string id, std::string text) {
            model::StepItem item{.id = std::move(id)};
            // An empty text adds no ja-JP entry at all, so the step has no sentence in that
            // language.
            if (!text.empty()) item.text = {{"ja-JP", {.instruction = std::move(text)}}};
            return model::GuideItem{std::move(item)};
        };
        guide.items = {model::GuideItem{model::SectionItem{"sec", {{"ja-JP", "準備"}}}}, step("s1", "one"),
                       step("s2", ""), model::GuideItem{model::CalloutItem{"c", "tip", {{"ja-JP", "ヒント"}}}},
                       step("s3", "three")};
        store(guide);
    }
    // The ids are spliced in as a raw JSON array, so callers pass the brackets and quotes
    // themselves.
    platform::Answer copy(std::string_view step_ids, const std::string& token) {
        return call("copy_steps_to_clipboard", R"({"guideId":"g","stepIds":)" + std::string(step_ids) +
                                                   R"(,"format":"rich_html","privacyCheckToken":")" + token + R"("})");
    }
};

TEST_F(OutputCommands, CopiesTheChosenStepsInTheGuidesOrder) {
    start_unlocked();
    store_steps();
    const auto token = guide_token("g");
    // The ids are given in reverse, yet "one" comes first, and the numbers count only the chosen
    // steps.
    EXPECT_EQ(copy(R"(["s3","s1"])", token).text, R"({"copied":true})");
    auto placed = clipboard.last();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->plain_text, "1. one\n2. three");
    EXPECT_NE(placed->html_fragment.find("<span class=\"badge\">2</span> three"), std::string::npos);
    EXPECT_EQ(placed->html_fragment.find("準備"), std::string::npos);
    // 105 is the length of the header itself: lines of 13, 22, 20, 26 and 24 bytes, its ten-digit
    // offsets keeping that fixed.
    EXPECT_TRUE(placed->html_format.starts_with("Version:0.9\r\nStartHTML:0000000105\r\n"));

    // An empty list copies the whole guide. The section and the callout use up numbers 1 and 4
    // without a line of their own.
    ASSERT_TRUE(copy("[]", token).ok);
    EXPECT_EQ(clipboard.last()->plain_text, "2. one\n3. \n5. three");
    // An unknown id is no error: the copy succeeds and replaces the clipboard with an empty list.
    ASSERT_TRUE(copy(R"(["nothing"])", token).ok);
    EXPECT_EQ(clipboard.last()->plain_text, "");
    EXPECT_NE(clipboard.last()->html_fragment.find("<div class=\"steps-root\"></div>"), std::string::npos);
}

TEST_F(OutputCommands, CopyDemandsATokenForThisGuide) {
    start_unlocked();
    store_steps();
    model::GuideDocument other;
    other.guide_id = "other";
    store(other);
    EXPECT_EQ(copy("[]", " ").text, "出力前のプライバシーチェック（PRV-05）が完了していません");
    EXPECT_EQ(copy("[]", guide_token("other")).text,
              "プライバシーチェックのトークンが対象ガイドと一致しないか期限切れです");
    // Neither refusal may have placed anything.
    EXPECT_FALSE(clipboard.last());
}

TEST_F(OutputCommands, QrCodeOfATextOrTheWritersMessage) {
    start();
    const auto svg = text_at(ok_value(call("generate_offline_qr_svg", R"({"text":" A "})")), "svg");
    EXPECT_NE(svg.find("viewBox=\"0 0 145 145\""), std::string::npos);
    // Spaces alone count as an empty text.
    const auto blank = call("generate_offline_qr_svg", R"({"text":"   "})");
    EXPECT_FALSE(blank.ok);
    EXPECT_EQ(blank.text, "ファイルの出力に失敗しました: QRコードの文字列が空です");
}

TEST_F(OutputCommands, FlowchartOfAStoredGuide) {
    start_unlocked();
    model::GuideDocument guide;
    guide.guide_id = "g";
    store(guide);
    const auto chart = ok_value(call("generate_guide_flowchart_svg", R"({"guideId":"g"})"));
    // A guide without items still gives two nodes.
    EXPECT_EQ(at(chart, "nodeCount").as<std::uint64_t>(), 2u);
    EXPECT_NE(text_at(chart, "svg").find("viewBox=\"0 0 620 158\""), std::string::npos);

    const auto missing = call("generate_guide_flowchart_svg", R"({"guideId":"other"})");
    EXPECT_FALSE(missing.ok);
}

TEST_F(OutputCommands, FlowchartWithoutAVault) {
    start_absent();
    const auto refused = call("generate_guide_flowchart_svg", R"({"guideId":"g"})");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.text, "ライブラリが初期化されていません");
}

}  // namespace
}  // namespace zv::commands
