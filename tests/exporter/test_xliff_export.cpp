/*
 * Pins the XLIFF 2.0 text that build_xliff_document makes from a guide, and how that text reaches
 * the disk. The XliffDocument tests work on strings alone, comparing either a complete document or
 * the order of its unit ids. The XliffFile tests write into a temporary folder, through
 * export_xliff_file or through run_export, and compare the result with the bytes on disk, the core
 * schema or the expected error text.
 */
#include <gtest/gtest.h>

#include <regex>

#include "exporter/export_runner.hpp"
#include "exporter/packages/xliff_export.hpp"
#include "support/external_tool.hpp"
#include "support/mixed_guide.hpp"
#include "support/temp_folder.hpp"

namespace zv::exporter {
namespace {

using namespace model;

GuideItem item(auto value) { return GuideItem{{std::move(value)}}; }

// The unit ids of a document, in order.
std::vector<std::string> unit_ids(const std::string& document) {
    // The pattern relies on the exact spelling the writer uses, with id as the only attribute. Ids
    // come back still escaped, so s<1> would be read as s&lt;1&gt;.
    static const std::regex unit(R"re(<unit id="([^"]*)">)re");
    std::vector<std::string> ids;
    for (auto it = std::sregex_iterator(document.begin(), document.end(), unit); it != std::sregex_iterator(); ++it) {
        ids.push_back((*it)[1]);
    }
    return ids;
}

// The items differ so that each unit shows another edge: a missing language gives an empty
// element, a line break stays as it is, and the edited flag leaves no trace. Escaping does not
// look for text that is already escaped, so a typed &amp; becomes &amp;amp;.
TEST(XliffDocument, WholeDocumentByteForByte) {
    GuideDocument guide;
    guide.guide_id = "g&1";
    guide.metadata.title = {{"en-US", "Only English"}};  // no source entry: empty source
    guide.metadata.subtitle = LocalizedText{};            // present but empty: the unit is written
    guide.items = {
        item(SectionItem{.id = "s<1>", .title = {{"ja-JP", "Tom's \"A&B\" &amp;"}, {"en-US", ""}}}),
        item(StepItem{.id = "st",
                      .text = {},  // no sentence at all
                      .sub_steps = {SubStepItem{.id = "sub",
                                                .text = {{"ja-JP", {.instruction = "一行目\n二行目"}},
                                                         {"en-US", {.instruction = "Line <1>", .edited = true}}}}}}),
        item(CalloutItem{.id = "c", .kind = "tip", .text = {{"ja-JP", "注意"}}}),
    };
    EXPECT_EQ(build_xliff_document(guide, "en-US"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<xliff version=\"2.0\" xmlns=\"urn:oasis:names:tc:xliff:document:2.0\" srcLang=\"ja-JP\" "
              "trgLang=\"en-US\">\n"
              "  <file id=\"g&amp;1\">\n"
              "    <unit id=\"meta:title\">\n      <segment>\n        <source></source>\n"
              "        <target>Only English</target>\n      </segment>\n    </unit>\n"
              "    <unit id=\"meta:subtitle\">\n      <segment>\n        <source></source>\n"
              "        <target></target>\n      </segment>\n    </unit>\n"
              "    <unit id=\"section:s&lt;1&gt;\">\n      <segment>\n"
              "        <source>Tom&apos;s &quot;A&amp;B&quot; &amp;amp;</source>\n"
              "        <target></target>\n      </segment>\n    </unit>\n"
              "    <unit id=\"step:st\">\n      <segment>\n        <source></source>\n"
              "        <target></target>\n      </segment>\n    </unit>\n"
              "    <unit id=\"substep:sub\">\n      <segment>\n        <source>一行目\n二行目</source>\n"
              "        <target>Line &lt;1&gt;</target>\n      </segment>\n    </unit>\n"
              "    <unit id=\"callout:c\">\n      <segment>\n        <source>注意</source>\n"
              "        <target></target>\n      </segment>\n    </unit>\n"
              "  </file>\n</xliff>\n");
}

// The walk goes depth first. A branch_case unit comes before the units inside it, and br-inner
// with its case and step stands between co-b and step-b2.
TEST(XliffDocument, UnitsFollowTheItemsThroughBranchesAndCases) {
    auto guide = fixtures::make_mixed_guide();
    EXPECT_EQ(unit_ids(build_xliff_document(guide, "en-US")),
              (std::vector<std::string>{
                  "meta:title", "section:sec-1", "step:step-1", "substep:sub-1", "substep:sub-2", "callout:co-1",
                  "branch:br-1", "branch_case:case-ok", "step:step-b1", "branch_case:case-ng", "callout:co-b",
                  "branch:br-inner", "branch_case:case-inner", "step:step-inner", "step:step-b2", "step:step-last"}));

    // Target equal to the source: every unit repeats its text; no subtitle and no items leave the title.
    guide.items.clear();
    EXPECT_EQ(build_xliff_document(guide, "ja-JP"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<xliff version=\"2.0\" xmlns=\"urn:oasis:names:tc:xliff:document:2.0\" srcLang=\"ja-JP\" "
              "trgLang=\"ja-JP\">\n  <file id=\"guide-mixed\">\n"
              "    <unit id=\"meta:title\">\n      <segment>\n        <source>経費精算の手順</source>\n"
              "        <target>経費精算の手順</target>\n      </segment>\n    </unit>\n"
              "  </file>\n</xliff>\n");
}

class XliffFile : public test::TempFolderTest {};

// ZV_TESTDATA_DIR has to be a string literal, because it is joined to its neighbours by adjacency.
// The subtitle holds characters that would break the markup if they went in unescaped.
TEST_F(XliffFile, ValidatesAgainstTheXliffCoreSchema) {
    auto guide = fixtures::make_mixed_guide();
    guide.metadata.subtitle = LocalizedText{{"ja-JP", "<副題> & \"引用\" 'x'"}};
    const auto path = dir_ / "guide.xlf";
    const auto written = export_xliff_file(guide, "en-US", path.string());
    // ASSERT rather than EXPECT, because the next line dereferences the result. The streamed error
    // is evaluated only when the check fails.
    ASSERT_TRUE(written) << message(written.error());
    EXPECT_EQ(*written, std::filesystem::file_size(path));
    const auto [status, output] = test::run_tool(
        "xmllint --noout --schema '" ZV_TESTDATA_DIR "/schemas/xliff20/xliff_core_2.0.xsd' '" + path.string() + "'");
    EXPECT_EQ(status, 0) << output;
}

TEST_F(XliffFile, TheXliffFormatWritesTheOptionsTargetOrEnglish) {
    const auto guide = fixtures::make_mixed_guide();
    // The token entry repeats the token text of the call and carries this guide's own id. Only the
    // options and the output path vary between runs.
    const auto run = [&](const ExportOptions& options, const std::filesystem::path& output) {
        return run_export(guide, {}, "xliff", output.string(), options, "t", PrivacyTokenEntry{"t", guide.guide_id, 0},
                          0);
    };
    // Nothing here creates the out folder first, so the dispatcher has to. export_xliff_file alone
    // fails on a missing folder, as the last test shows. Empty options fall back to en-US.
    const auto english = run({}, dir_ / "out" / "en.xlf");
    ASSERT_TRUE(english) << message(english.error());
    const auto text = test::read_text_file(dir_ / "out" / "en.xlf");
    EXPECT_EQ(text, build_xliff_document(guide, "en-US"));
    EXPECT_EQ(english->file_size_bytes, text.size());

    ExportOptions german;
    german.xliff_target_language = "de-DE";
    ASSERT_TRUE(run(german, dir_ / "de.xlf"));
    EXPECT_NE(test::read_text_file(dir_ / "de.xlf").find("trgLang=\"de-DE\""), std::string::npos);
}

TEST_F(XliffFile, AMissingFolderFailsWithTheSystemsText) {
    const auto failed = export_xliff_file(fixtures::make_mixed_guide(), "en-US", (dir_ / "no" / "x.xlf").string());
    ASSERT_FALSE(failed);
    // The message is a fixed Japanese prefix followed by the system's own text for the error, so
    // the comparison expects that text in English.
    EXPECT_EQ(message(failed.error()), "ファイルの出力に失敗しました: No such file or directory");
}

}  // namespace
}  // namespace zv::exporter
