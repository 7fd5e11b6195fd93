#include "export_fixture.hpp"

namespace zv::commands {
namespace {

class OutputCommands : public ExportCommandTest {};

TEST_F(OutputCommands, QrCodeOfATextOrTheWritersMessage) {
    start();
    const auto svg = text_at(ok_value(call("generate_offline_qr_svg", R"({"text":" A "})")), "svg");
    EXPECT_NE(svg.find("viewBox=\"0 0 145 145\""), std::string::npos);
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
